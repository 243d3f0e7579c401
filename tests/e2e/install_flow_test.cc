// The install flow in-process, with a recording view, against the real
// registry and files of the Wine prefix and the scripted statistics server.
#include "app/install_flow_win.h"

#include <windows.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/config_file.h"
#include "app/exit_code.h"
#include "app/installer_session.h"
#include "app/installer_view.h"
#include "common/text.h"
#include "e2e_util.h"
#include "gtest/gtest.h"
#include "server/api.h"
#include "winsys/known_folders.h"
#include "winsys/main_thread_call.h"
#include "winsys/message_pump.h"
#include "winsys/shell_link.h"
#include "winsys/uninstall_entry.h"

namespace installer {
namespace {

using e2e::FileExists;

constexpr char16_t kInstallFailed[] = u"安装失败，请联系官网客服获取免安装包！";
constexpr char16_t kExtractFailed[] =
    u"文件解压失败，可能是被杀毒软件拦截导致，建议退出杀毒软件后重试！";
constexpr char16_t kStartFailed[] =
    u"软件启动失败，可能是杀毒软件拦截所致！请先暂停杀毒软件再继续。是否重试？";

// Records everything the flow shows and answers its questions from a script.
class RecordingView : public InstallerView {
 public:
  void ShowPage(Page page) override { pages.push_back(page); }
  void SetProgress(int value) override {
    progress = value;
    progress_values.push_back(value);
  }
  int Progress() const override { return progress; }
  void SetUninstallProgress(int) override {}
  void SetWaitingInfo(const std::u16string& text) override { waiting_infos.push_back(text); }
  void SetCloseButton(bool enabled, bool visible) override {
    close_enabled = enabled;
    close_visible = visible;
  }
  void SetInstallButtonEnabled(bool enabled) override { install_enabled = enabled; }
  std::u16string PathBoxText() override { return path_box; }
  void ProcessMessages() override { installer::ProcessMessages(); }
  void ShowMsgBox(const std::u16string& text) override { messages.push_back(text); }
  void ShowPlainMessage(const std::u16string& text) override { plain_messages.push_back(text); }
  bool ShowConfirmBox(const std::u16string& text, bool) override {
    confirms.push_back(text);
    return Answer();
  }
  bool AskYesNo(const std::u16string& caption, const std::u16string& text) override {
    questions.push_back(caption + u"|" + text);
    return Answer();
  }
  void Quit(ExitCode code) override { quits.push_back(code); }
  void CloseWindow() override { ++closes; }
  void* OwnerWindow() override { return nullptr; }

  bool Answer() {
    if (answers.empty())
      return false;
    const bool answer = answers.front();
    answers.erase(answers.begin());
    return answer;
  }

  std::u16string path_box;
  std::vector<bool> answers;  // yes/no for the questions, in order; then no

  std::vector<Page> pages;
  int progress = 0;
  std::vector<int> progress_values;
  std::vector<std::u16string> waiting_infos;
  bool close_enabled = true, close_visible = true, install_enabled = true;
  std::vector<std::u16string> messages, plain_messages, confirms, questions;
  std::vector<ExitCode> quits;
  int closes = 0;
};

class FixedEnvironment : public ConfigEnvironment {
 public:
  std::u16string ExeFileName() override { return u"FlowDemo_flowsrc.exe"; }
  std::u16string AppDataDir() override { return GetSysAppDataDir(); }
  std::u16string LocalAppDataDir() override { return GetSysLocalAppDataDir(); }
  void SaveSource(const std::u16string&, const std::u16string&, const std::u16string&) override {}
  std::u16string ReadSource(const std::u16string&) override { return std::u16string(); }
};

class InstallFlowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    config_ = e2e::DemoConfig();
    config_["SoftId"] = "FlowDemo";
    config_["ProgramDirName"] = "FlowDemo";
    config_["ShortcutName"] = "FlowDemo";
    config_["ServerBaseURL"] = e2e::ServerBaseUrlUtf8();
    config_["ConfigFileDeletedBeforeInstall"] = "";
    target_dir_ = GetSysLocalAppDataDir() + u"\\FlowDemo";
    view_.path_box = target_dir_;
    package_sha256_ = e2e::FileSha256(e2e::DemoPackagePath());
    ASSERT_EQ(package_sha256_.size(), 64u);
  }

  // A download-information reply naming the demo package.
  nlohmann::json SoftDown(const std::string& url_path,
                          const std::string& version,
                          const std::string& sha256) {
    nlohmann::json data = {{"url", url_path.empty() ? "" : e2e::ServerBaseUrlUtf8() + url_path},
                           {"ver", version}};
    if (!sha256.empty())
      data["sha256"] = sha256;
    return {{"json", {{"code", 0}, {"data", data}}}};
  }
  nlohmann::json Package() { return {{"file", e2e::DemoPackageLinuxPath()}}; }

  void Run() {
    session_.config = std::make_unique<TConfigFile>(Utf8ToUtf16(config_.dump()), true, env_);
    if (!config_deleted_.empty())
      session_.config->ConfigFileDeletedBeforeInstall = config_deleted_;
    session_.api = std::make_unique<TAPI>(session_.config->FromSource, session_.config->SoftId,
                                          session_.config->Version, session_.config->FromKeywordID,
                                          session_.config->ServerBaseURL);
    session_.exe_path = GetExePath();
    session_.exe_dir = GetExeDir();
    InstallFlow flow(session_, view_);
    flow.btnInstallClick();
  }

  std::u16string PackageFile() { return GetTempDir() + u"FlowDemo.zip"; }

  // The install_fail reports, as (reason, err) pairs.
  std::vector<std::pair<std::string, std::string>> FailReports() {
    std::vector<std::pair<std::string, std::string>> reports;
    for (const nlohmann::json& entry : e2e::ServerLog()) {
      if (entry.value("path", "") == "/api/report/install_fail")
        reports.emplace_back(entry["query"].value("reason", ""), entry["query"].value("err", ""));
    }
    return reports;
  }

  void ExpectButtonsBackAndNoQuit() {
    EXPECT_TRUE(view_.close_enabled);
    EXPECT_TRUE(view_.close_visible);
    EXPECT_TRUE(view_.install_enabled);
  }

  // The download's notifications come through the hand-over, as in the
  // application.
  MainThreadCallScope main_thread_calls_;
  nlohmann::json config_;
  std::u16string config_deleted_;
  std::u16string target_dir_;
  std::string package_sha256_;
  FixedEnvironment env_;
  RecordingView view_;
  InstallerSession session_;
};

TEST_F(InstallFlowTest, DownloadRoadInstallsRegistersAndStartsTheProduct) {
  e2e::WriteServerScript(
      {{"/api/config/soft_down", SoftDown("/pkg/demo.zip", "2.0.0.5", package_sha256_)},
       {"/pkg/demo.zip", Package()}});
  Run();

  EXPECT_EQ(session_.exit_code, ExitCode::kSuccess);
  EXPECT_TRUE(view_.quits.empty());
  EXPECT_TRUE(view_.messages.empty());
  EXPECT_EQ(session_.install_status, 2);
  EXPECT_EQ(session_.download_status, 2);
  EXPECT_EQ(view_.pages, (std::vector<InstallerView::Page>{InstallerView::Page::kProcess,
                                                           InstallerView::Page::kFinish}));
  ExpectButtonsBackAndNoQuit();

  // The bar only moves forward through its stretches and ends at 100.
  ASSERT_FALSE(view_.progress_values.empty());
  EXPECT_EQ(view_.progress_values.front(), 0);
  EXPECT_EQ(view_.progress_values.back(), 100);
  for (size_t i = 1; i < view_.progress_values.size(); ++i)
    EXPECT_GE(view_.progress_values[i], view_.progress_values[i - 1]) << i;
  for (int mark : {10, 80, 95})
    EXPECT_NE(std::find(view_.progress_values.begin(), view_.progress_values.end(), mark),
              view_.progress_values.end())
        << mark;
  EXPECT_EQ(view_.waiting_infos,
            (std::vector<std::u16string>{u"正在读取安装包信息...", u"正在检测安装环境...",
                                         u"开始安装...", u"联网检查配置信息...", u"开始安装...",
                                         u"正在写入注册信息..."}));

  // The server saw the install report, the query and the package download.
  const std::vector<std::string> paths = e2e::LoggedPaths();
  auto at = [&](const std::string& path) {
    return std::find(paths.begin(), paths.end(), path) - paths.begin();
  };
  ASSERT_LT(at("/api/config/soft_down"), static_cast<long>(paths.size()));
  EXPECT_LT(at("/api/config/soft_down"), at("/pkg/demo.zip"));
  EXPECT_EQ(e2e::WaitForRequests("/api/report/install", 1).size(), 1u);
  EXPECT_TRUE(FailReports().empty());
  const auto soft_down = e2e::ServerLog()[at("/api/config/soft_down")];
  EXPECT_EQ(soft_down["query"].value("soft_id", ""), "FlowDemo");
  EXPECT_EQ(soft_down["query"].value("source", ""), "flowsrc");

  // Files, the uninstaller and the registration.
  for (const char16_t* file : {u"\\DemoApp.exe", u"\\docs\\more\\notes.txt", u"\\说明.txt",
                               u"\\config\\settings.ini", u"\\unin.exe"}) {
    EXPECT_TRUE(FileExists(target_dir_ + file)) << Utf16ToUtf8(file);
  }
  EXPECT_EQ(e2e::ReadFileBytes(target_dir_ + u"\\unin.exe"), e2e::ReadFileBytes(GetExePath()));
  EXPECT_EQ(ReadInstalledVersion(u"FlowDemo"), u"2.0.0.5");  // the server's, not 1.0.0.1
  EXPECT_EQ(ReadInstalledExePath(u"FlowDemo"), target_dir_ + u"\\DemoApp.exe");
  EXPECT_EQ(e2e::RegString(HKEY_CURRENT_USER, u"Software\\Microsoft\\Windows\\CurrentVersion\\Run",
                           u"FlowDemo"),
            u"\"" + target_dir_ + u"\\DemoApp.exe\"");
  EXPECT_EQ(e2e::RegString(HKEY_CLASSES_ROOT, u".demo", u"", KEY_WOW64_32KEY), u"demoFile");
  EXPECT_EQ(e2e::RegString(HKEY_CLASSES_ROOT, u".demox", u"", KEY_WOW64_32KEY), u"demoxFile");
  EXPECT_EQ(e2e::RegString(HKEY_CLASSES_ROOT, u"demoapp", u"", KEY_WOW64_64KEY),
            u"URL:DemoApp Protocol");
  EXPECT_TRUE(FileExists(DesktopShortcutPath(target_dir_ + u"\\DemoApp.exe", u"FlowDemo")));
  EXPECT_TRUE(
      FileExists(StartMenuShortcutPath(target_dir_ + u"\\DemoApp.exe", u"FlowDemo", u"FlowDemo")));
  EXPECT_TRUE(
      FileExists(StartMenuShortcutPath(target_dir_ + u"\\unin.exe", u"FlowDemo", u"卸载软件")));

  // What the flow started runs on after it: the batch files and the product.
  EXPECT_TRUE(e2e::WaitUntil([&] { return FileExists(target_dir_ + u"\\bat1_ran.txt"); }, 20000));
  EXPECT_TRUE(e2e::WaitUntil([&] { return FileExists(target_dir_ + u"\\bat2_ran.txt"); }, 20000));
  EXPECT_TRUE(e2e::WaitUntil([&] { return FileExists(target_dir_ + u"\\started.txt"); }, 20000));
  // The package stays where it was downloaded.
  EXPECT_TRUE(FileExists(PackageFile()));
}

// A reply without a length still installs; the bar stays in its stretch.
TEST_F(InstallFlowTest, DownloadOfUnannouncedLength) {
  nlohmann::json package = Package();
  package["no_length"] = true;
  e2e::WriteServerScript({{"/api/config/soft_down", SoftDown("/pkg/demo.zip", "2.1", "")},
                          {"/pkg/demo.zip", package}});
  Run();
  EXPECT_EQ(session_.exit_code, ExitCode::kSuccess);
  EXPECT_EQ(session_.install_status, 2);
  EXPECT_EQ(session_.tmp_work_count_max, 0);
  EXPECT_TRUE(FileExists(target_dir_ + u"\\DemoApp.exe"));
  for (size_t i = 1; i < view_.progress_values.size(); ++i)
    EXPECT_GE(view_.progress_values[i], view_.progress_values[i - 1]) << i;
}

struct FailureCase {
  const char* name;
  // Set up the script and configuration.
  void (*arrange)(InstallFlowTest& test,
                  nlohmann::json& routes,
                  nlohmann::json& config,
                  std::u16string& deleted,
                  std::vector<bool>& answers);
  const char* reason;
  const char16_t* message;  // nullptr: none
  ExitCode exit_code;
  bool quits;
  size_t soft_down_requests;
};

class InstallFlowFailureTest : public InstallFlowTest,
                               public ::testing::WithParamInterface<FailureCase> {
 public:
  using InstallFlowTest::Package;
  using InstallFlowTest::SoftDown;
  std::string& sha() { return package_sha256_; }
  std::u16string package_file() { return PackageFile(); }
};

const FailureCase kFailureCases[] = {
    {"EmptyUrlAfterARefusedRetry",
     [](InstallFlowTest&,
        nlohmann::json& routes,
        nlohmann::json&,
        std::u16string&,
        std::vector<bool>& answers) {
       routes["/api/config/soft_down"] = {{"json", {{"code", 0}, {"data", {{"url", ""}}}}}};
       answers = {true, false};  // one retry, then no
     },
     "GetSoftDownloadInfo", kInstallFailed, ExitCode::kNoDownloadAddress, true, 2},
    {"QueryFailsSoNoQuestionAndUrlEmpty",
     [](InstallFlowTest&,
        nlohmann::json& routes,
        nlohmann::json&,
        std::u16string&,
        std::vector<bool>&) {
       routes["/api/config/soft_down"] = {{"status", 500}, {"body", "x"}};
     },
     "url_empty", nullptr, ExitCode::kDownloadAddressEmpty, false, 1},
    {"PackageNotFound",
     [](InstallFlowTest& t,
        nlohmann::json& routes,
        nlohmann::json&,
        std::u16string&,
        std::vector<bool>&) {
       auto& test = static_cast<InstallFlowFailureTest&>(t);
       routes["/api/config/soft_down"] = test.SoftDown("/pkg/gone.zip", "2", "");
     },
     "download_zip_fail", kInstallFailed, ExitCode::kDownloadFailed, true, 1},
    {"HashMismatch",
     [](InstallFlowTest& t,
        nlohmann::json& routes,
        nlohmann::json&,
        std::u16string&,
        std::vector<bool>&) {
       auto& test = static_cast<InstallFlowFailureTest&>(t);
       routes["/api/config/soft_down"] = test.SoftDown("/pkg/demo.zip", "2", std::string(64, 'a'));
       routes["/pkg/demo.zip"] = test.Package();
     },
     "download_zip_fail", kInstallFailed, ExitCode::kDownloadFailed, true, 1},
    {"PackageGoneBeforeExtraction",
     [](InstallFlowTest& t,
        nlohmann::json& routes,
        nlohmann::json&,
        std::u16string& deleted,
        std::vector<bool>&) {
       auto& test = static_cast<InstallFlowFailureTest&>(t);
       routes["/api/config/soft_down"] = test.SoftDown("/pkg/demo.zip", "2", test.sha());
       routes["/pkg/demo.zip"] = test.Package();
       // The file named to be deleted before the install is the package itself.
       deleted = test.package_file();
     },
     "zip_file_not_exist", kExtractFailed, ExitCode::kPackageMissing, true, 1},
    {"CorruptPackage",
     [](InstallFlowTest& t,
        nlohmann::json& routes,
        nlohmann::json&,
        std::u16string&,
        std::vector<bool>&) {
       auto& test = static_cast<InstallFlowFailureTest&>(t);
       routes["/api/config/soft_down"] = test.SoftDown("/pkg/noise.zip", "2", "");
       routes["/pkg/noise.zip"] = {{"size", 200000}};
     },
     "unzip_failed", kExtractFailed, ExitCode::kUnzipFailed, true, 1},
    {"WrongPassword",
     [](InstallFlowTest& t,
        nlohmann::json& routes,
        nlohmann::json& config,
        std::u16string&,
        std::vector<bool>&) {
       auto& test = static_cast<InstallFlowFailureTest&>(t);
       routes["/api/config/soft_down"] = test.SoftDown("/pkg/demo.zip", "2", test.sha());
       routes["/pkg/demo.zip"] = test.Package();
       config["PackagePassword"] = "not-the-password";
     },
     "unzip_failed", kExtractFailed, ExitCode::kUnzipFailed, true, 1},
    {"ProductCannotStartAsShellUser",
     [](InstallFlowTest& t,
        nlohmann::json& routes,
        nlohmann::json& config,
        std::u16string&,
        std::vector<bool>&) {
       auto& test = static_cast<InstallFlowFailureTest&>(t);
       routes["/api/config/soft_down"] = test.SoftDown("/pkg/demo.zip", "2", test.sha());
       routes["/pkg/demo.zip"] = test.Package();
       config["MainProg"] = "NotThere.exe";
     },
     "run_exe_failed", kStartFailed, ExitCode::kProductStartFailed, false, 1},
};

TEST_P(InstallFlowFailureTest, ReportsTellsAndEndsWithItsCode) {
  const FailureCase& c = GetParam();
  nlohmann::json routes = nlohmann::json::object();
  c.arrange(*this, routes, config_, config_deleted_, view_.answers);
  e2e::WriteServerScript(routes);
  Run();

  EXPECT_EQ(session_.exit_code, c.exit_code);
  if (c.quits) {
    EXPECT_EQ(view_.quits, std::vector<ExitCode>{c.exit_code});
  } else {
    EXPECT_TRUE(view_.quits.empty());
  }
  if (c.message) {
    EXPECT_EQ(view_.messages, std::vector<std::u16string>{c.message});
  } else {
    EXPECT_TRUE(view_.messages.empty());
  }
  ExpectButtonsBackAndNoQuit();
  const auto reports = FailReports();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].first, c.reason);
  if (std::string(c.reason) != "run_exe_failed")
    EXPECT_EQ(reports[0].second, "0");
  else
    EXPECT_NE(reports[0].second, "0");
  EXPECT_EQ(e2e::WaitForRequests("/api/config/soft_down", c.soft_down_requests, 2000).size(),
            c.soft_down_requests);
  EXPECT_EQ(session_.install_status, std::string(c.reason) == "run_exe_failed" ? 2 : 1);
}

INSTANTIATE_TEST_SUITE_P(Reasons,
                         InstallFlowFailureTest,
                         ::testing::ValuesIn(kFailureCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(InstallFlowTest, RetriedQuestionIsTheSystemBoxAndRetriesUntilNo) {
  e2e::WriteServerScript(
      {{"/api/config/soft_down", {{"json", {{"code", 0}, {"data", {{"url", ""}}}}}}}});
  view_.answers = {true, true, false};
  Run();
  EXPECT_EQ(view_.questions, std::vector<std::u16string>(3, u"警告|网络连接异常，是否尝试重连？"));
  EXPECT_EQ(e2e::WaitForRequests("/api/config/soft_down", 3, 2000).size(), 3u);
  EXPECT_EQ(session_.exit_code, ExitCode::kNoDownloadAddress);
}

TEST_F(InstallFlowTest, ElevatedStartFailureIsReportedOnceAndRetriedOnYes) {
  e2e::WriteServerScript({{"/api/config/soft_down", SoftDown("/pkg/demo.zip", "2", "")},
                          {"/pkg/demo.zip", Package()}});
  config_["RunAsAdmin"] = true;
  config_["MainProg"] = "NotThere.exe";
  view_.answers = {true, true, false};
  Run();
  EXPECT_EQ(view_.confirms, std::vector<std::u16string>(3, kStartFailed));
  const auto reports = FailReports();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].first, "run_exe_failed");
  EXPECT_EQ(reports[0].second, "2");  // ERROR_FILE_NOT_FOUND, taken at once
  EXPECT_EQ(session_.exit_code, ExitCode::kProductStartFailed);
  EXPECT_TRUE(view_.quits.empty());
  EXPECT_EQ(view_.pages.back(), InstallerView::Page::kFinish);
}

TEST_F(InstallFlowTest, ElevatedStartRunsTheProductWithItsFolderAsWorkingFolder) {
  e2e::WriteServerScript({{"/api/config/soft_down", SoftDown("/pkg/demo.zip", "2", "")},
                          {"/pkg/demo.zip", Package()}});
  config_["RunAsAdmin"] = true;
  Run();
  EXPECT_TRUE(view_.confirms.empty());
  EXPECT_EQ(session_.exit_code, ExitCode::kSuccess);
  ASSERT_TRUE(e2e::WaitUntil([&] { return FileExists(target_dir_ + u"\\started.txt"); }, 20000));
  EXPECT_TRUE(FailReports().empty());
}

}  // namespace
}  // namespace installer
