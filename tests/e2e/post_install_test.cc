// The post-install registration on its own, against the prefix's registry and
// files: what it writes for a configuration, and what it leaves alone.
#include "app/post_install_win.h"

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "app/config_file.h"
#include "app/installer_session.h"
#include "app/installer_view.h"
#include "common/text.h"
#include "common/wide.h"
#include "e2e_util.h"
#include "gtest/gtest.h"
#include "winsys/known_folders.h"
#include "winsys/service_control.h"
#include "winsys/uninstall_entry.h"

namespace installer {
namespace {

using e2e::FileExists;

class MessageView : public InstallerView {
 public:
  void ShowPage(Page) override {}
  void SetProgress(int) override {}
  int Progress() const override { return 0; }
  void SetUninstallProgress(int) override {}
  void SetWaitingInfo(const std::u16string&) override {}
  void SetCloseButton(bool, bool) override {}
  void SetInstallButtonEnabled(bool) override {}
  std::u16string PathBoxText() override { return std::u16string(); }
  void ProcessMessages() override {}
  void ShowMsgBox(const std::u16string& text) override { messages.push_back(text); }
  void ShowPlainMessage(const std::u16string& text) override { plain_messages.push_back(text); }
  bool ShowConfirmBox(const std::u16string&, bool) override { return false; }
  bool AskYesNo(const std::u16string&, const std::u16string&) override { return false; }
  void Quit(ExitCode) override {}
  void CloseWindow() override {}
  void* OwnerWindow() override { return nullptr; }

  std::vector<std::u16string> messages, plain_messages;
};

class NoRegistryEnvironment : public ConfigEnvironment {
 public:
  std::u16string ExeFileName() override { return u"setup.exe"; }
  std::u16string AppDataDir() override { return GetSysAppDataDir(); }
  std::u16string LocalAppDataDir() override { return GetSysLocalAppDataDir(); }
  void SaveSource(const std::u16string&, const std::u16string&, const std::u16string&) override {}
  std::u16string ReadSource(const std::u16string&) override { return std::u16string(); }
};

bool WriteText(const std::u16string& path, const std::string& text) {
  HANDLE file = ::CreateFileW(W(path), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE)
    return false;
  DWORD done = 0;
  const bool ok = ::WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &done, nullptr);
  ::CloseHandle(file);
  return ok;
}

class PostInstallTest : public ::testing::Test {
 protected:
  // A product `soft_id` "installed" into a fresh folder holding its main
  // program (a copy of this test program, so that it exists).
  void Install(const std::string& soft_id, nlohmann::json overrides) {
    nlohmann::json config = {{"SoftId", soft_id},         {"Version", "3.1"},
                             {"ProgramDirName", soft_id}, {"MainProgPath", "\\"},
                             {"MainProg", "Main.exe"},    {"ShortcutName", soft_id}};
    for (const auto& [name, value] : overrides.items())
      config[name] = value;
    target_dir_ = GetSysLocalAppDataDir() + u"\\" + Utf8ToUtf16(soft_id);
    ::CreateDirectoryW(W(target_dir_), nullptr);
    ASSERT_TRUE(::CopyFileW(W(GetExePath()), W(target_dir_ + u"\\Main.exe"), FALSE));
    for (const auto& [name, text] : before_)
      ASSERT_TRUE(WriteText(target_dir_ + u"\\" + name, text));

    session_.config = std::make_unique<TConfigFile>(Utf8ToUtf16(config.dump()), true, env_);
    session_.exe_path = GetExePath();
    session_.exe_dir = exe_dir_.empty() ? GetExeDir() : exe_dir_;
    session_.target_dir = target_dir_;
    DoPostInstall(session_, view_);
  }

  std::u16string RunValue(const std::u16string& name) {
    return e2e::RegString(HKEY_CURRENT_USER, u"Software\\Microsoft\\Windows\\CurrentVersion\\Run",
                          name);
  }
  std::u16string Classes(const std::u16string& key) {
    return e2e::RegString(HKEY_CLASSES_ROOT, key, u"", KEY_WOW64_32KEY);
  }

  std::vector<std::pair<std::u16string, std::string>> before_;
  std::u16string exe_dir_;
  std::u16string target_dir_;
  NoRegistryEnvironment env_;
  MessageView view_;
  InstallerSession session_;
};

TEST(PostInstallNamesTest, ProgIdAndRegisterServerParameters) {
  EXPECT_EQ(ProgIdForExtension(u".abc"), u"abcFile");
  EXPECT_EQ(ProgIdForExtension(u"abc"), u"bcFile");
  EXPECT_EQ(ProgIdForExtension(u""), u"");
  EXPECT_EQ(RegisterServerParameters(u"C:\\P", u"x.dll"), u"/s-  \"C:\\P\\x.dll\"");
}

TEST_F(PostInstallTest, AssociationsInListOrderSkippingEmptyItems) {
  const std::u16string root_default = Classes(u"");
  Install("PiAssoc", {{"AssociatedExts", ".abc||def|"}});
  EXPECT_EQ(Classes(u".abc"), u"abcFile");
  EXPECT_EQ(Classes(u"def"), u"efFile");
  EXPECT_EQ(Classes(u"abcFile\\shell\\open\\command"),
            u"\"" + target_dir_ + u"\\Main.exe\" \"%1\"");
  // The empty items touched neither the root of the classes nor a "File" key.
  EXPECT_EQ(Classes(u""), root_default);
  EXPECT_EQ(Classes(u"File"), u"<missing>");
}

TEST_F(PostInstallTest, EntryReplacedUninstallerAndRunValue) {
  before_ = {{u"unin.exe", "an older uninstaller"}};
  Install("PiEntry", {{"RunAtStartup", true}});
  EXPECT_EQ(e2e::ReadFileBytes(target_dir_ + u"\\unin.exe"), e2e::ReadFileBytes(GetExePath()));
  const std::u16string key = UninstallKeyPath(u"PiEntry");
  EXPECT_EQ(e2e::RegString(HKEY_LOCAL_MACHINE, key, u"DisplayName", KEY_WOW64_32KEY), u"PiEntry");
  EXPECT_EQ(e2e::RegString(HKEY_LOCAL_MACHINE, key, u"DisplayVersion", KEY_WOW64_32KEY), u"3.1");
  EXPECT_EQ(e2e::RegString(HKEY_LOCAL_MACHINE, key, u"Publisher", KEY_WOW64_32KEY), u" ");
  EXPECT_EQ(e2e::RegString(HKEY_LOCAL_MACHINE, key, u"UninstallString", KEY_WOW64_32KEY),
            u"\"" + target_dir_ + u"\\unin.exe\"");
  EXPECT_EQ(RunValue(u"PiEntry"), u"\"" + target_dir_ + u"\\Main.exe\"");
  EXPECT_TRUE(view_.plain_messages.empty());
}

TEST_F(PostInstallTest, NoAutostartWithoutRunAtStartup) {
  Install("PiNoAuto", {{"RunAtStartup", false},
                       {"StartupByService", true},
                       {"ServiceName", "PiNoAutoSvc"},
                       {"ServiceExeFileName", "Main.exe"}});
  EXPECT_EQ(RunValue(u"PiNoAuto"), u"<missing>");
  EXPECT_FALSE(ServiceExists(u"PiNoAutoSvc"));
  EXPECT_TRUE(view_.plain_messages.empty());
}

TEST_F(PostInstallTest, EmptyServiceNameIsShownAndTheRestGoesOn) {
  Install("PiNoName", {{"RunAtStartup", true}, {"StartupByService", true}});
  EXPECT_EQ(view_.plain_messages, std::vector<std::u16string>{u"服务名未填"});
  EXPECT_EQ(RunValue(u"PiNoName"), u"<missing>");  // a service was asked for, not the Run key
  EXPECT_EQ(e2e::RegString(HKEY_LOCAL_MACHINE, UninstallKeyPath(u"PiNoName"), u"DisplayVersion",
                           KEY_WOW64_32KEY),
            u"3.1");
}

TEST_F(PostInstallTest, ConfigurationFileIsCopiedOnlyWhenPresent) {
  exe_dir_ = GetTempDir() + u"pi_exe_dir\\";
  ::CreateDirectoryW(W(exe_dir_), nullptr);
  ASSERT_TRUE(WriteText(exe_dir_ + u"config.dat", "key=value"));
  Install("PiConfig", nlohmann::json::object());
  EXPECT_EQ(e2e::ReadFileBytes(target_dir_ + u"\\config.dat"), "key=value");

  ::DeleteFileW(W(exe_dir_ + u"config.dat"));
  Install("PiNoConfig", nlohmann::json::object());
  EXPECT_FALSE(FileExists(target_dir_ + u"\\config.dat"));
}

}  // namespace
}  // namespace installer
