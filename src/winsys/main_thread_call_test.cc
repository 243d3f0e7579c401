#include "winsys/main_thread_call.h"

#include <windows.h>

#include <atomic>
#include <thread>
#include <vector>

#include "gtest/gtest.h"
#include "winsys/message_pump.h"

namespace installer {
namespace {

class MainThreadCallTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(InitMainThreadCalls()); }
  void TearDown() override { ShutdownMainThreadCalls(); }
};

TEST_F(MainThreadCallTest, WorkerStepRunsOnMainThreadBeforeTheWorkerGoesOn) {
  const DWORD main_id = GetCurrentThreadId();
  DWORD ran_on = 0;
  bool seen_after_return = false;
  std::atomic<bool> worker_done{false};
  std::thread worker([&] {
    int value = 0;
    EXPECT_TRUE(RunOnMainThread([&] {
      ran_on = GetCurrentThreadId();
      value = 42;
    }));
    seen_after_return = value == 42;
    worker_done = true;
  });
  EXPECT_TRUE(PumpMessagesUntil([&] { return worker_done.load(); }, 10000));
  worker.join();
  EXPECT_EQ(ran_on, main_id);
  EXPECT_TRUE(seen_after_return);
}

TEST_F(MainThreadCallTest, ManyWorkersEachStepRunsOnceInOrder) {
  constexpr int kWorkers = 4;
  constexpr int kSteps = 500;
  std::vector<std::vector<int>> seen(kWorkers);  // touched on the main thread only
  std::atomic<int> finished{0};
  std::vector<std::thread> workers;
  for (int w = 0; w < kWorkers; ++w) {
    workers.emplace_back([&, w] {
      for (int i = 0; i < kSteps; ++i) {
        ASSERT_TRUE(RunOnMainThread([&] { seen[w].push_back(i); }));
      }
      ++finished;
    });
  }
  EXPECT_TRUE(PumpMessagesUntil([&] { return finished.load() == kWorkers; }, 60000));
  for (auto& t : workers)
    t.join();
  for (int w = 0; w < kWorkers; ++w) {
    ASSERT_EQ(seen[w].size(), static_cast<size_t>(kSteps));
    for (int i = 0; i < kSteps; ++i)
      EXPECT_EQ(seen[w][i], i);
  }
}

TEST_F(MainThreadCallTest, OnMainThreadRunsAtOnce) {
  bool ran = false;
  EXPECT_TRUE(RunOnMainThread([&] { ran = true; }));
  EXPECT_TRUE(ran);
  EXPECT_TRUE(IsMainThread());
}

TEST_F(MainThreadCallTest, StepsRunInsideAnyMessageHandlingLoop) {
  std::atomic<bool> worker_done{false};
  bool ran = false;
  std::thread worker([&] {
    RunOnMainThread([&] { ran = true; });
    worker_done = true;
  });
  // A plain loop over ProcessMessages, as the flows' waiting loops are written.
  const ULONGLONG start = GetTickCount64();
  while (!worker_done && GetTickCount64() - start < 10000) {
    ProcessMessages();
    Sleep(1);
  }
  worker.join();
  EXPECT_TRUE(ran);
}

TEST_F(MainThreadCallTest, ShutdownReleasesWaitingWorkersWithoutRunningTheirSteps) {
  std::atomic<int> returned{0};
  std::atomic<int> succeeded{0};
  bool ran = false;
  std::vector<std::thread> workers;
  for (int i = 0; i < 3; ++i) {
    workers.emplace_back([&] {
      if (RunOnMainThread([&] { ran = true; }))
        ++succeeded;
      ++returned;
    });
  }
  // The main thread stops handling messages while the workers wait.
  Sleep(300);
  EXPECT_EQ(returned.load(), 0);
  ShutdownMainThreadCalls();
  for (auto& t : workers)
    t.join();
  EXPECT_EQ(returned.load(), 3);
  EXPECT_EQ(succeeded.load(), 0);
  EXPECT_FALSE(ran);

  // Later callers do not wait either.
  bool later_ran = false;
  std::thread late([&] { EXPECT_FALSE(RunOnMainThread([&] { later_ran = true; })); });
  late.join();
  EXPECT_FALSE(later_ran);
  ProcessMessages();  // nothing stale is left to run
  EXPECT_FALSE(ran);
}

TEST_F(MainThreadCallTest, QuitMessageEndsThePumpAndStaysQueued) {
  PostQuitMessage(3);
  EXPECT_FALSE(PumpMessagesUntil([] { return false; }));
  MSG msg;
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ(msg.wParam, 3u);
}

TEST_F(MainThreadCallTest, PumpNoticesConditionsSetWithoutAMessage) {
  std::atomic<bool> flag{false};
  std::thread setter([&] {
    Sleep(100);
    flag = true;
  });
  const ULONGLONG start = GetTickCount64();
  EXPECT_TRUE(PumpMessagesUntil([&] { return flag.load(); }, 20000));
  EXPECT_LT(GetTickCount64() - start, 5000u);
  setter.join();
}

TEST_F(MainThreadCallTest, PumpTimesOut) {
  const ULONGLONG start = GetTickCount64();
  EXPECT_FALSE(PumpMessagesUntil([] { return false; }, 200));
  EXPECT_GE(GetTickCount64() - start, 190u);
}

// Last: it leaves another thread behind as the (ended) main thread.
TEST(MainThreadCallEndingTest, WorkerIsReleasedWhenTheMainThreadEnds) {
  ShutdownMainThreadCalls();
  std::atomic<bool> ready{false};
  std::atomic<bool> end{false};
  std::thread fake_main([&] {
    ASSERT_TRUE(InitMainThreadCalls());
    ready = true;
    while (!end)
      Sleep(10);  // never handles messages, then ends without shutdown
  });
  while (!ready)
    Sleep(10);
  std::atomic<bool> returned{false};
  bool result = true;
  std::thread worker([&] {
    result = RunOnMainThread([] {});
    returned = true;
  });
  Sleep(200);
  EXPECT_FALSE(returned.load());
  end = true;
  fake_main.join();
  worker.join();
  EXPECT_FALSE(result);

  // The real main thread can take over again.
  EXPECT_TRUE(InitMainThreadCalls());
  ShutdownMainThreadCalls();
}

}  // namespace
}  // namespace installer
