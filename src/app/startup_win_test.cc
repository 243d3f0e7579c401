#include "app/startup_win.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "common/wide.h"
#include "winsys/known_folders.h"
#include "winsys/reg_key.h"

namespace installer {
namespace {

// A view that records what the start-up asked of it.
class RecordingView : public InstallerView {
 public:
  void ShowPage(Page page) override { pages.push_back(page); }
  void SetProgress(int) override {}
  int Progress() const override { return 0; }
  void SetUninstallProgress(int) override {}
  void SetWaitingInfo(const std::u16string&) override {}
  void SetCloseButton(bool, bool) override {}
  void SetInstallButtonEnabled(bool) override {}
  std::u16string PathBoxText() override { return std::u16string(); }
  void ProcessMessages() override {}
  void ShowMsgBox(const std::u16string& text) override { messages.push_back(text); }
  void ShowPlainMessage(const std::u16string& text) override { messages.push_back(text); }
  bool ShowConfirmBox(const std::u16string&, bool) override { return false; }
  bool AskYesNo(const std::u16string&, const std::u16string&) override { return false; }
  void Quit(ExitCode code) override { quits.push_back(code); }
  void CloseWindow() override {}
  void* OwnerWindow() override { return nullptr; }

  std::vector<Page> pages;
  std::vector<std::u16string> messages;
  std::vector<ExitCode> quits;
};

class RecordingDelegate : public StartupDelegate {
 public:
  bool AskOpenInstalledCopy(const std::u16string& message) override {
    questions.push_back(message);
    return open_installed;
  }
  void KeepWindowHidden() override { hidden = true; }
  void ArmAutoInstall() override { ++armed; }

  bool open_installed = false;
  std::vector<std::u16string> questions;
  bool hidden = false;
  int armed = 0;
};

// Each test uses its own product identifier: the registry lives as long as
// the test program's Wine prefix.
std::u16string Config(const std::u16string& soft_id,
                      const std::u16string& main_prog = u"NoSuchProgram.exe") {
  return u"{\"SoftId\":\"" + soft_id +
         u"\",\"Title\":\"Demo\",\"Version\":\"1.0\",\"FromSource\":\"\","
         u"\"ProgramDirName\":\"" +
         soft_id + u"Dir\",\"MainProgPath\":\"\\\\\",\"MainProg\":\"" + main_prog +
         u"\","
         u"\"ShortcutName\":\"Demo Shortcut\","
         // A port that refuses at once, so the pre-install report never waits.
         u"\"ServerBaseURL\":\"http://127.0.0.1:1\"}";
}

struct StartupRun {
  RecordingView view;
  RecordingDelegate delegate;
  InstallerSession session;
  std::u16string default_dir;
  StartupResult result = StartupResult::kQuit;
};

void Start(StartupRun& run,
           const std::u16string& exe_file_name,
           std::optional<std::u16string> config,
           const std::u16string& first_argument = u"") {
  StartupInput input;
  input.first_argument = first_argument;
  input.exe_file_name = exe_file_name;
  input.exe_path = GetExeDir() + exe_file_name;
  input.config_text = std::move(config);
  run.result = RunStartup(input, run.session, run.view, run.delegate, &run.default_dir);
}

TEST(StartupTest, MissingEmptyOrUnusableConfigurationQuitsWithItsCode) {
  const std::optional<std::u16string> configs[] = {
      std::nullopt, u"", u"\r\n", u"[1,2]", u"{\"Title\":\"no product id\"}", u"{not json"};
  for (const auto& config : configs) {
    StartupRun run;
    Start(run, u"setup.exe", config);
    EXPECT_EQ(run.result, StartupResult::kQuit);
    EXPECT_EQ(run.view.messages, std::vector<std::u16string>{u"config data is empty"});
    EXPECT_EQ(run.view.quits, std::vector<ExitCode>{ExitCode::kEmptyConfiguration});
    EXPECT_EQ(run.session.exit_code, ExitCode::kEmptyConfiguration);
    // Nothing is created, so nothing is reported.
    EXPECT_FALSE(run.session.config);
    EXPECT_FALSE(run.session.api);
    EXPECT_TRUE(run.view.pages.empty());
  }
}

TEST(StartupTest, ModeGoesByTheExactFileName) {
  struct Case {
    const char16_t* exe;
    bool install;
    InstallerView::Page page;
  } const cases[] = {
      {u"unin.exe", false, InstallerView::Page::kUninstall},
      {u"Unin.exe", true, InstallerView::Page::kInstall},
      {u"setup.exe", true, InstallerView::Page::kInstall},
  };
  for (const Case& c : cases) {
    StartupRun run;
    Start(run, c.exe, Config(u"ModeProduct"));
    ASSERT_EQ(run.result, StartupResult::kContinue);
    EXPECT_EQ(run.session.install_mode, c.install);
    EXPECT_EQ(run.view.pages, std::vector<InstallerView::Page>{c.page});
    EXPECT_TRUE(run.view.quits.empty());
    ASSERT_TRUE(run.session.config);
    ASSERT_TRUE(run.session.api);
    EXPECT_EQ(run.session.api->SoftId(), u"ModeProduct");
    EXPECT_EQ(run.session.exe_dir, GetExeDir());
    // The uninstaller proposes no folder.
    EXPECT_EQ(run.default_dir.empty(), !c.install);
  }
}

TEST(StartupTest, DefaultFolderIsProposedAndCreated) {
  StartupRun run;
  Start(run, u"setup.exe", Config(u"FolderProduct"));
  ASSERT_EQ(run.result, StartupResult::kContinue);
  const std::u16string expected = GetSysLocalAppDataDir() + u"\\FolderProductDir";
  EXPECT_EQ(run.default_dir, expected);
  const DWORD attributes = GetFileAttributesW(W(expected));
  ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES);
  EXPECT_TRUE(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

TEST(StartupTest, AutomaticInstallTriggers) {
  struct Case {
    const char16_t* exe;
    const char16_t* argument;
    bool hidden;
    bool armed;
  } const cases[] = {
      // No "_" in the name and no configured source: nothing starts by itself.
      {u"setup.exe", u"", false, false},
      {u"setup.exe", u"astart", true, true},
      {u"setup.exe", u"ASTART", false, false},
      {u"setup.exe", u"astart ", false, false},
      // A distribution source in the file name starts the install, window shown.
      {u"tool_partnerA.exe", u"", false, true},
      // The uninstaller never installs, whatever its argument.
      {u"unin.exe", u"astart", false, false},
  };
  for (const Case& c : cases) {
    StartupRun run;
    Start(run, c.exe, Config(u"AutoProduct"), c.argument);
    ASSERT_EQ(run.result, StartupResult::kContinue);
    EXPECT_EQ(run.delegate.hidden, c.hidden) << "case " << (&c - cases);
    EXPECT_EQ(run.delegate.armed > 0, c.armed) << "case " << (&c - cases);
    EXPECT_EQ(run.session.auto_install, c.hidden) << "case " << (&c - cases);
  }
}

class AlreadyInstalledTest : public testing::Test {
 protected:
  void SetUp() override {
    // A folder per test: a copy opened by an earlier test may still be
    // writing its marker.
    const std::string test = testing::UnitTest::GetInstance()->current_test_info()->name();
    dir_ = GetTempDir() + std::u16string(test.begin(), test.end()) + u"\\";
    CreateDirectoryW(W(dir_), nullptr);
    target_ = dir_ + u"installed.bat";
    marker_ = dir_ + u"opened.txt";
    DeleteFileW(W(marker_));
    std::ofstream(FromU16(target_), std::ios::binary) << "@echo opened> \"%~dp0opened.txt\"\r\n";
  }

  void WriteEntry(const std::u16string& soft_id) {
    RegKey key;
    key.SetRootKey(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(key.OpenKey(
        u"\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + soft_id, true));
    key.WriteString(u"DisplayIcon", u"\"" + target_ + u"\"");
  }

  bool MarkerAppears() {
    for (int i = 0; i < 100; ++i) {
      if (GetFileAttributesW(W(marker_)) != INVALID_FILE_ATTRIBUTES)
        return true;
      Sleep(100);
    }
    return false;
  }

  static std::string FromU16(const std::u16string& text) {
    std::string narrow;
    for (char16_t c : text)
      narrow += static_cast<char>(c);
    return narrow;
  }

  std::u16string dir_, target_, marker_;
};

TEST_F(AlreadyInstalledTest, OpeningTheInstalledCopyEndsTheRunWithSuccess) {
  WriteEntry(u"InstalledProductA");
  StartupRun run;
  run.delegate.open_installed = true;
  Start(run, u"setup.exe", Config(u"InstalledProductA"), u"astart");
  EXPECT_EQ(run.result, StartupResult::kQuit);
  // Asked although "astart" keeps the window hidden.
  EXPECT_EQ(run.delegate.questions.size(), 1u);
  EXPECT_TRUE(run.delegate.hidden);
  EXPECT_EQ(run.view.quits, std::vector<ExitCode>{ExitCode::kSuccess});
  EXPECT_TRUE(run.view.pages.empty());
  // The path is opened without its quotes.
  EXPECT_TRUE(MarkerAppears());
}

TEST_F(AlreadyInstalledTest, ReinstallingGoesOnWithTheAutomaticTriggers) {
  WriteEntry(u"InstalledProductB");
  StartupRun run;
  run.delegate.open_installed = false;
  Start(run, u"tool_partnerA.exe", Config(u"InstalledProductB"));
  EXPECT_EQ(run.result, StartupResult::kContinue);
  EXPECT_EQ(run.delegate.questions.size(), 1u);
  EXPECT_GT(run.delegate.armed, 0);
  EXPECT_EQ(run.view.pages, std::vector<InstallerView::Page>{InstallerView::Page::kInstall});
  EXPECT_TRUE(run.view.quits.empty());
  Sleep(500);
  EXPECT_EQ(GetFileAttributesW(W(marker_)), INVALID_FILE_ATTRIBUTES);
}

TEST(StartupTest, NotInstalledAsksNothing) {
  StartupRun run;
  Start(run, u"setup.exe", Config(u"NeverInstalledProduct"));
  EXPECT_EQ(run.result, StartupResult::kContinue);
  EXPECT_TRUE(run.delegate.questions.empty());
}

TEST(StartupTest, KeepsShortcutNameForProductsWithoutDisplayName) {
  StartupRun run;
  Start(run, u"Photo Tool_Tkw12.exe", Config(u"PlainProduct"));
  ASSERT_EQ(run.result, StartupResult::kContinue);
  EXPECT_EQ(run.session.name_from_exe, u"");
  EXPECT_EQ(run.session.config->ShortcutName, u"Demo Shortcut");
}

// The product's program is ended by name; a product that shares the
// installer's own file name must not end the installer. (This test program
// is the running executable: reaching the next line is the check.)
TEST(StartupTest, NeverEndsItself) {
  StartupRun run;
  Start(run, u"setup.exe", Config(u"SelfNamedProduct", GetExeFileName()));
  EXPECT_EQ(run.result, StartupResult::kContinue);
}

}  // namespace
}  // namespace installer
