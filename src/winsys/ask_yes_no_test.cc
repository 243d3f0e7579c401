#include "winsys/ask_yes_no.h"

#include <windows.h>

#include <thread>

#include "gtest/gtest.h"
#include "winsys/testing/test_files.h"

namespace installer {
namespace {

// Answers the question box with the given caption as a user would, by its
// button, once it shows.
std::thread AnswerWhenShown(const wchar_t* caption, int button) {
  return std::thread([caption, button] {
    HWND box = nullptr;
    WaitUntil(
        [&] {
          box = ::FindWindowW(L"#32770", caption);
          return box != nullptr;
        },
        10000);
    if (box)
      ::PostMessageW(box, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0);
  });
}

TEST(AskYesNoTest, TrueOnlyForYes) {
  std::thread yes = AnswerWhenShown(L"Question yes", IDYES);
  EXPECT_TRUE(AskYesNo(nullptr, u"Question yes", u"Proceed?"));
  yes.join();

  std::thread no = AnswerWhenShown(L"Question no", IDNO);
  EXPECT_FALSE(AskYesNo(nullptr, u"Question no", u"Proceed?"));
  no.join();
}

}  // namespace
}  // namespace installer
