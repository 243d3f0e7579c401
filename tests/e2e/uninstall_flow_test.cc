// The uninstall button's flow in-process, with a recording view: the pages and
// the paced progress bar a user sees, and the refusal in a foreign folder,
// against the real registry and files of the Wine prefix.
#include "app/uninstall_flow_win.h"

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "app/config_file.h"
#include "app/installer_session.h"
#include "app/installer_view.h"
#include "common/text.h"
#include "e2e_util.h"
#include "gtest/gtest.h"
#include "server/api.h"
#include "winsys/file_util.h"
#include "winsys/known_folders.h"
#include "winsys/message_pump.h"
#include "winsys/uninstall_entry.h"

namespace installer {
namespace {

using e2e::FileExists;

constexpr char16_t kRunKey[] = u"Software\\Microsoft\\Windows\\CurrentVersion\\Run";

class RecordingView : public InstallerView {
 public:
  void ShowPage(Page page) override { pages.push_back(page); }
  void SetProgress(int) override {}
  int Progress() const override { return 0; }
  void SetUninstallProgress(int value) override { bar.push_back(value); }
  void SetWaitingInfo(const std::u16string&) override {}
  void SetCloseButton(bool enabled, bool) override { close_enabled.push_back(enabled); }
  void SetInstallButtonEnabled(bool) override {}
  std::u16string PathBoxText() override { return std::u16string(); }
  void ProcessMessages() override { installer::ProcessMessages(); }
  void ShowMsgBox(const std::u16string& text) override { messages.push_back(text); }
  void ShowPlainMessage(const std::u16string& text) override { messages.push_back(text); }
  bool ShowConfirmBox(const std::u16string&, bool) override { return false; }
  bool AskYesNo(const std::u16string&, const std::u16string&) override { return false; }
  void Quit(ExitCode code) override { quits.push_back(code); }
  void CloseWindow() override {}
  void* OwnerWindow() override { return nullptr; }

  std::vector<Page> pages;
  std::vector<int> bar;
  std::vector<bool> close_enabled;
  std::vector<std::u16string> messages;
  std::vector<ExitCode> quits;
};

class UninstallEnvironment : public ConfigEnvironment {
 public:
  std::u16string ExeFileName() override { return u"unin.exe"; }
  std::u16string AppDataDir() override { return GetSysAppDataDir(); }
  std::u16string LocalAppDataDir() override { return GetSysLocalAppDataDir(); }
  void SaveSource(const std::u16string&, const std::u16string&, const std::u16string&) override {}
  std::u16string ReadSource(const std::u16string&) override { return u"flowsrc"; }
};

bool WriteText(const std::u16string& path, const char* text) {
  HANDLE file = ::CreateFileW(reinterpret_cast<const wchar_t*>(path.c_str()), GENERIC_WRITE, 0,
                              nullptr, CREATE_ALWAYS, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE)
    return false;
  DWORD done = 0;
  const bool ok = ::WriteFile(file, text, static_cast<DWORD>(strlen(text)), &done, nullptr);
  ::CloseHandle(file);
  return ok;
}

std::u16string MakeDir(const std::u16string& dir) {
  ::CreateDirectoryW(reinterpret_cast<const wchar_t*>(dir.c_str()), nullptr);
  return dir;
}

class UninstallFlowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    install_dir_ = MakeDir(GetSysLocalAppDataDir() + u"\\FlowUnin");
    MakeDir(install_dir_ + u"\\data");
    ASSERT_TRUE(WriteText(install_dir_ + u"\\DemoApp.exe", "exe"));
    ASSERT_TRUE(WriteText(install_dir_ + u"\\data\\user.db", "db"));
    WriteUninstallEntry(u"FlowUnin", u"FlowUnin", install_dir_ + u"\\DemoApp.exe", install_dir_,
                        u"3.1", u"");
    // Left from elsewhere; a product without autostart must not touch it.
    HKEY run = nullptr;
    ASSERT_EQ(::RegCreateKeyExW(HKEY_CURRENT_USER, reinterpret_cast<const wchar_t*>(kRunKey), 0,
                                nullptr, 0, KEY_SET_VALUE, nullptr, &run, nullptr),
              ERROR_SUCCESS);
    const wchar_t value[] = L"\"C:\\other.exe\"";
    ::RegSetValueExW(run, L"FlowUnin", 0, REG_SZ, reinterpret_cast<const BYTE*>(value),
                     sizeof(value));
    ::RegCloseKey(run);

    nlohmann::json config = e2e::DemoConfig();
    config["SoftId"] = "FlowUnin";
    config["ProgramDirName"] = "FlowUnin";
    config["ShortcutName"] = "FlowUnin";
    config["RunAtStartup"] = false;
    config["ConfigPathForUinstall"] = "";
    config["ServerBaseURL"] = e2e::ServerBaseUrlUtf8();
    session_.install_mode = false;
    session_.config = std::make_unique<TConfigFile>(Utf8ToUtf16(config.dump()), false, env_);
    session_.api =
        std::make_unique<TAPI>(session_.config->FromSource, session_.config->SoftId,
                               session_.config->Version, u"", session_.config->ServerBaseURL);
  }

  UninstallEnvironment env_;
  InstallerSession session_;
  RecordingView view_;
  std::u16string install_dir_;
};

TEST_F(UninstallFlowTest, PacesTheBarRemovesAndEndsOnTheFinishPage) {
  session_.exe_dir = install_dir_ + u"\\";
  UninstallFlow(session_, view_).btnUninstallClick();

  using Page = InstallerView::Page;
  EXPECT_EQ(view_.pages, (std::vector<Page>{Page::kUninProcess, Page::kUninFinish}));
  std::vector<int> expected;
  for (int i = 0; i <= 30; ++i)
    expected.push_back(i);
  for (int i = 31; i <= 80; ++i)
    expected.push_back(i);
  for (int i = 80; i <= 100; ++i)
    expected.push_back(i);
  EXPECT_EQ(view_.bar, expected);
  EXPECT_EQ(view_.close_enabled, (std::vector<bool>{false, true}));
  EXPECT_TRUE(view_.messages.empty());
  EXPECT_TRUE(view_.quits.empty());
  EXPECT_EQ(session_.target_dir, install_dir_);

  const auto reports = e2e::WaitForRequests("/api/report/uninstall", 1);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0]["query"].value("curr_ver", ""), "3.1");
  EXPECT_EQ(reports[0]["query"].value("source", ""), "flowsrc");
  EXPECT_EQ(e2e::RegString(HKEY_LOCAL_MACHINE,
                           u"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\FlowUnin",
                           u"DisplayName", KEY_WOW64_32KEY),
            u"<missing>");
  EXPECT_EQ(e2e::RegString(HKEY_CURRENT_USER, kRunKey, u"FlowUnin"), u"\"C:\\other.exe\"");
  EXPECT_FALSE(FileExists(install_dir_ + u"\\DemoApp.exe"));
  EXPECT_FALSE(FileExists(install_dir_ + u"\\data\\user.db"));
  // Nothing ran from the folder, so it went too.
  EXPECT_EQ(::GetFileAttributesW(reinterpret_cast<const wchar_t*>(install_dir_.c_str())),
            INVALID_FILE_ATTRIBUTES);
}

TEST_F(UninstallFlowTest, AForeignFolderIsRefusedBeforeAnythingIsShownOrRemoved) {
  const std::u16string downloads = MakeDir(GetTempDir() + u"FlowDownloads");
  ASSERT_TRUE(WriteText(downloads + u"\\DemoApp.exe", "not the product"));
  ASSERT_TRUE(WriteText(downloads + u"\\letter.txt", "keep"));
  session_.exe_dir = downloads + u"\\";
  UninstallFlow(session_, view_).btnUninstallClick();

  EXPECT_TRUE(view_.pages.empty());
  EXPECT_TRUE(view_.bar.empty());
  EXPECT_EQ(view_.messages.size(), 1u);
  EXPECT_EQ(view_.quits, (std::vector<ExitCode>{ExitCode::kUninstallForeignFolder}));
  EXPECT_EQ(session_.exit_code, ExitCode::kUninstallForeignFolder);
  EXPECT_EQ(view_.close_enabled.back(), true);
  EXPECT_TRUE(FileExists(downloads + u"\\DemoApp.exe"));
  EXPECT_TRUE(FileExists(downloads + u"\\letter.txt"));
  EXPECT_TRUE(FileExists(install_dir_ + u"\\data\\user.db"));
  EXPECT_EQ(e2e::RegString(HKEY_LOCAL_MACHINE,
                           u"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\FlowUnin",
                           u"DisplayVersion", KEY_WOW64_32KEY),
            u"3.1");
  EXPECT_FALSE(UninstallFlow(session_, view_).DoUninstall());
  ::Sleep(500);
  EXPECT_TRUE(e2e::ServerLog().empty());
}

}  // namespace
}  // namespace installer
