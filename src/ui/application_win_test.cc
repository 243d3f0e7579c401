#include "ui/application_win.h"

#include <gtest/gtest.h>

#include "ui/timer_win.h"

namespace installer {
namespace {

TEST(ApplicationTest, TimerTicksUntilAQuitEndsTheLoopWithItsExitCode) {
  TApplication& app = TApplication::Instance();
  ASSERT_TRUE(app.Initialize());
  int ticks = 0;
  TTimer timer;
  timer.SetInterval(10);
  timer.SetOnTimer([&](Component*) {
    if (++ticks == 3) {
      timer.SetEnabled(false);
      app.Terminate(7);
    }
  });
  EXPECT_EQ(app.Run(), 7);
  EXPECT_EQ(ticks, 3);
  EXPECT_TRUE(app.Terminated());
}

TEST(ApplicationTest, ProcessMessagesLeavesAPendingQuitForTheLoop) {
  TApplication& app = TApplication::Instance();
  ASSERT_TRUE(app.Initialize());
  PostQuitMessage(3);
  EXPECT_FALSE(app.ProcessMessages());
  EXPECT_EQ(app.Run(), 3);
}

TEST(ApplicationTest, TimerWithoutHandlerOrDisabledDoesNotRun) {
  TApplication& app = TApplication::Instance();
  ASSERT_TRUE(app.Initialize());
  int ticks = 0;
  TTimer disabled;
  disabled.SetEnabled(false);
  disabled.SetInterval(5);
  disabled.SetOnTimer([&](Component*) { ++ticks; });
  TTimer stopper;
  stopper.SetInterval(60);
  stopper.SetOnTimer([&](Component*) { app.Terminate(0); });
  EXPECT_EQ(app.Run(), 0);
  EXPECT_EQ(ticks, 0);
}

}  // namespace
}  // namespace installer
