#include "winsys/shell_link.h"

#include <shlobj.h>
#include <shobjidl.h>
#include <windows.h>

#include "common/wide.h"
#include "gtest/gtest.h"
#include "winsys/com_ptr.h"
#include "winsys/testing/test_files.h"

namespace installer {
namespace {

struct LinkContents {
  bool loaded = false;
  std::u16string target;
  std::u16string working_folder;
  std::u16string arguments;
  std::u16string icon;
  int icon_index = -1;
};

LinkContents LoadLink(const std::u16string& link_file) {
  LinkContents contents;
  ComPtr<IShellLinkW> link;
  if (FAILED(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                link.receive()))) {
    return contents;
  }
  ComPtr<IPersistFile> file;
  if (FAILED(link.As(&file)) || FAILED(file->Load(W(link_file), STGM_READ)))
    return contents;
  contents.loaded = true;
  wchar_t text[MAX_PATH * 2] = {};
  link->GetPath(text, MAX_PATH * 2, nullptr, SLGP_RAWPATH);
  contents.target = FromW(text);
  text[0] = 0;
  link->GetWorkingDirectory(text, MAX_PATH * 2);
  contents.working_folder = FromW(text);
  text[0] = 0;
  link->GetArguments(text, MAX_PATH * 2);
  contents.arguments = FromW(text);
  text[0] = 0;
  link->GetIconLocation(text, MAX_PATH * 2, &contents.icon_index);
  contents.icon = FromW(text);
  return contents;
}

class ShellLinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
    folder_ = dir_.path() + u"\\Product Folder\\";
    target_ = folder_ + u"app.exe";
    MakeDir(dir_.path() + u"\\Product Folder");
    WriteFileBytes(target_, "MZ");
  }
  void TearDown() override { ::CoUninitialize(); }

  ScopedTempDir dir_;
  std::u16string folder_;
  std::u16string target_;
};

TEST_F(ShellLinkTest, DesktopShortcutPointsAtTargetAndItsFolder) {
  std::u16string link_file;
  ASSERT_TRUE(CreateDesktopShortcut(target_, u"My Product", &link_file));
  EXPECT_EQ(link_file, DesktopShortcutPath(target_, u"My Product"));
  // The desktop folder and the name are joined with a forward slash.
  EXPECT_NE(link_file.find(u"/My Product.lnk"), std::u16string::npos) << Narrow(link_file);
  const LinkContents link = LoadLink(link_file);
  ASSERT_TRUE(link.loaded);
  EXPECT_EQ(link.target, target_);
  EXPECT_EQ(link.working_folder, folder_);
  EXPECT_EQ(link.arguments, u"");
  EXPECT_EQ(link.icon, u"");

  DeleteDesktopShortcut(target_, u"My Product");
  EXPECT_FALSE(FileExists(link_file));
  DeleteDesktopShortcut(target_, u"My Product");  // already gone: nothing happens
}

TEST_F(ShellLinkTest, DefaultIconOnlyOnDesktopShortcut) {
  WriteFileBytes(folder_ + u"default.ico", "icon");
  std::u16string link_file;
  ASSERT_TRUE(CreateDesktopShortcut(target_, u"", &link_file));
  // An empty name stands for the target's name without extension.
  EXPECT_EQ(link_file, DesktopShortcutPath(target_, u"app"));
  LinkContents link = LoadLink(link_file);
  EXPECT_EQ(link.icon, folder_ + u"default.ico");
  EXPECT_EQ(link.icon_index, 0);
  DeleteDesktopShortcut(target_, u"");
  EXPECT_FALSE(FileExists(link_file));

  ASSERT_TRUE(CreateStartMenuShortcut(target_, u"Group", u""));
  const std::u16string menu_link = StartMenuShortcutPath(target_, u"Group", u"app");
  link = LoadLink(menu_link);
  ASSERT_TRUE(link.loaded);
  EXPECT_EQ(link.icon, u"");
  DeleteStartMenuShortcut(target_, u"Group", u"");
  RemoveTree(menu_link.substr(0, menu_link.find_last_of(u'\\')));
}

TEST_F(ShellLinkTest, StartMenuGroupIsCreatedAndKeptOnDelete) {
  const std::u16string uninstaller = folder_ + u"unin.exe";
  WriteFileBytes(uninstaller, "MZ");
  const std::u16string group = u"Vendor\\Product \u4e2d";
  ASSERT_TRUE(CreateStartMenuShortcut(target_, group, u"Product"));
  ASSERT_TRUE(CreateStartMenuShortcut(uninstaller, group, u"\u5378\u8f7d\u8f6f\u4ef6"));
  const std::u16string product_link = StartMenuShortcutPath(target_, group, u"Product");
  const std::u16string uninstall_link =
      StartMenuShortcutPath(uninstaller, group, u"\u5378\u8f7d\u8f6f\u4ef6");
  const LinkContents link = LoadLink(product_link);
  ASSERT_TRUE(link.loaded);
  EXPECT_EQ(link.target, target_);
  EXPECT_EQ(link.working_folder, folder_);

  DeleteStartMenuShortcut(target_, group, u"Product");
  EXPECT_FALSE(FileExists(product_link));
  EXPECT_TRUE(FileExists(uninstall_link));
  RemoveTree(product_link.substr(0, product_link.find(u"\\Vendor\\") + 7));
}

TEST_F(ShellLinkTest, MissingTargetWritesNothing) {
  std::u16string link_file = u"unchanged";
  EXPECT_FALSE(CreateDesktopShortcut(folder_ + u"missing.exe", u"Missing", &link_file));
  EXPECT_EQ(link_file, u"unchanged");
  EXPECT_FALSE(FileExists(DesktopShortcutPath(target_, u"Missing")));
  EXPECT_FALSE(CreateStartMenuShortcut(folder_ + u"missing.exe", u"Missing Group", u""));
  EXPECT_FALSE(DirectoryExists(
      StartMenuShortcutPath(target_, u"Missing Group", u"x")
          .substr(0, StartMenuShortcutPath(target_, u"Missing Group", u"x").find_last_of(u'\\'))));
  // A folder is not a file.
  EXPECT_FALSE(CreateDesktopShortcut(dir_.path(), u"Folder", &link_file));
}

}  // namespace
}  // namespace installer
