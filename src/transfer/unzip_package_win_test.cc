#include <windows.h>

#include <gtest/gtest.h>

#include "common/wide.h"
#include "transfer/unzip_package.h"
#include "transfer/zip_test_util.h"

namespace installer {
namespace {

using testing::GeneratedArchives;
using testing::ScratchFolder;

DWORD AttributesOf(const std::filesystem::path& path) {
  return GetFileAttributesW(path.c_str());
}

TEST(UnzipPackageWinTest, AppliesStoredDosAttributes) {
  ScratchFolder scratch;
  ASSERT_TRUE(UnzipPackage((GeneratedArchives() / "legacy.zip").u16string(),
                           scratch.path().u16string(), u"", nullptr));
  const DWORD readonly = AttributesOf(scratch.path() / "readonly.txt");
  const DWORD hidden = AttributesOf(scratch.path() / "hidden.txt");
  ASSERT_NE(readonly, INVALID_FILE_ATTRIBUTES);
  ASSERT_NE(hidden, INVALID_FILE_ATTRIBUTES);
  EXPECT_TRUE(readonly & FILE_ATTRIBUTE_READONLY);
  EXPECT_TRUE(readonly & FILE_ATTRIBUTE_ARCHIVE);
  EXPECT_FALSE(readonly & FILE_ATTRIBUTE_HIDDEN);
  EXPECT_TRUE(hidden & FILE_ATTRIBUTE_HIDDEN);
  EXPECT_FALSE(hidden & FILE_ATTRIBUTE_READONLY);
}

TEST(UnzipPackageWinTest, ReplacesHiddenAndSystemFiles) {
  // CREATE_ALWAYS refuses these unless their attributes are cleared first.
  ScratchFolder scratch;
  const std::filesystem::path target = scratch.path() / "readme.txt";
  testing::WriteAll(target, "previous");
  ASSERT_TRUE(SetFileAttributesW(
      target.c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_READONLY));
  ASSERT_TRUE(UnzipPackage((GeneratedArchives() / "python.zip").u16string(),
                           scratch.path().u16string(), u"", nullptr));
  EXPECT_EQ(testing::ReadAll(target),
            testing::ReadAll(GeneratedArchives() / "src" / "tree" / "readme.txt"));
}

int g_messages_handled = 0;

LRESULT CALLBACK CountingWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_APP) {
    ++g_messages_handled;
    return 0;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

TEST(UnzipPackageWinTest, HandlesPendingWindowMessagesWhileExtracting) {
  WNDCLASSW window_class = {};
  window_class.lpfnWndProc = CountingWindowProc;
  window_class.hInstance = GetModuleHandleW(nullptr);
  window_class.lpszClassName = L"UnzipPackageWinTestWindow";
  RegisterClassW(&window_class);
  HWND window = CreateWindowExW(0, window_class.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE,
                                nullptr, window_class.hInstance, nullptr);
  ASSERT_NE(window, nullptr);
  g_messages_handled = 0;
  ASSERT_TRUE(PostMessageW(window, WM_APP, 0, 0));

  ScratchFolder scratch;
  // The handler itself handles nothing: the messages must be the reader's doing.
  int calls = 0;
  ASSERT_TRUE(UnzipPackage((GeneratedArchives() / "bsdtar_aes256.zip").u16string(),
                           scratch.path().u16string(), u"240135", [&](int) { ++calls; }));
  EXPECT_GT(calls, 0);
  EXPECT_EQ(g_messages_handled, 1);
  DestroyWindow(window);
}

TEST(UnzipPackageWinTest, ExtractsBelowLongDestinations) {
  ScratchFolder scratch;
  std::filesystem::path destination = scratch.path();
  while (destination.native().size() < MAX_PATH + 20)
    destination /= L"a_rather_long_folder_name";
  ASSERT_TRUE(UnzipPackage((GeneratedArchives() / "python.zip").u16string(),
                           destination.u16string(), u"", nullptr));
  const std::wstring deep = L"\\\\?\\" + (destination / L"a\\b\\c\\deep.txt").native();
  EXPECT_NE(GetFileAttributesW(deep.c_str()), INVALID_FILE_ATTRIBUTES);
}

}  // namespace
}  // namespace installer
