// The real installer.exe, branded with the demo product by brand.exe, started
// under the names a download page gives it, as a user would. Automatic
// installs (a source in the file name) run without clicks; the few dialogs a
// failing run shows are answered by a watchdog the way a user would close them.
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/text.h"
#include "common/wide.h"
#include "e2e_util.h"
#include "gtest/gtest.h"
#include "winsys/known_folders.h"
#include "winsys/scoped_generic.h"
#include "winsys/shell_link.h"

namespace installer {
namespace {

using e2e::FileExists;

const std::u16string kInstaller = e2e::FromLinux(INSTALLER_BINARY_DIR "/bin/installer.exe");
const std::u16string kBrand = e2e::FromLinux(INSTALLER_BINARY_DIR "/bin/brand.exe");
constexpr char16_t kUninstallKey[] =
    u"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\DemoApp";
// A run that takes longer has hung.
constexpr DWORD kRunTimeoutMs = 120000;

struct RunResult {
  bool finished = false;
  DWORD exit_code = 0;
  int dialogs_answered = 0;
};

bool WriteFileBytes(const std::u16string& path, const std::string& bytes) {
  UniqueHandle file(::CreateFileW(W(path), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
  DWORD done = 0;
  return file &&
         ::WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &done, nullptr) &&
         done == bytes.size();
}

// Starts a program and waits for it, bounded; a run past the limit is ended.
// While it runs, a modal dialog of the process is answered: a system box with
// its No (or OK) button, a branded one by closing it.
RunResult RunAndWait(const std::u16string& exe, const std::u16string& arguments) {
  RunResult result;
  std::u16string command = u"\"" + exe + u"\"";
  if (!arguments.empty())
    command += u" " + arguments;
  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION info = {};
  if (!::CreateProcessW(nullptr, W(command), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &info)) {
    return result;
  }
  UniqueHandle process(info.hProcess);
  UniqueHandle thread(info.hThread);
  struct Search {
    DWORD pid;
    int* answered;
  } search{info.dwProcessId, &result.dialogs_answered};
  const ULONGLONG start = ::GetTickCount64();
  while (::WaitForSingleObject(process.get(), 500) == WAIT_TIMEOUT) {
    if (::GetTickCount64() - start > kRunTimeoutMs) {
      ::TerminateProcess(process.get(), 0xDEAD);
      ::WaitForSingleObject(process.get(), 5000);
      return result;
    }
    ::EnumWindows(
        [](HWND window, LPARAM param) -> BOOL {
          auto* s = reinterpret_cast<Search*>(param);
          DWORD pid = 0;
          ::GetWindowThreadProcessId(window, &pid);
          if (pid != s->pid || !::IsWindowVisible(window) || !::IsWindowEnabled(window))
            return TRUE;
          const HWND owner = ::GetWindow(window, GW_OWNER);
          wchar_t class_name[64] = {};
          ::GetClassNameW(window, class_name, 64);
          const bool system_box = std::wstring(class_name) == L"#32770";
          // A modal dialog disables its owner; the main window has none.
          if (!system_box && (!owner || ::IsWindowEnabled(owner)))
            return TRUE;
          if (system_box) {
            HWND button = ::GetDlgItem(window, IDNO);
            if (!button)
              button = ::GetDlgItem(window, IDOK);
            if (button)
              ::PostMessageW(button, BM_CLICK, 0, 0);
          } else {
            ::PostMessageW(window, WM_CLOSE, 0, 0);
          }
          ++*s->answered;
          return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
  }
  result.finished = true;
  ::GetExitCodeProcess(process.get(), &result.exit_code);
  return result;
}

class InstallerExeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(FileExists(kInstaller));
    ASSERT_TRUE(FileExists(kBrand));
    work_ = GetTempDir() + u"e2e_installer";
    ::CreateDirectoryW(W(work_), nullptr);
    product_dir_ = work_ + u"\\product";
    ::CreateDirectoryW(W(product_dir_), nullptr);
    config_ = e2e::DemoConfig();
    config_["ServerBaseURL"] = e2e::ServerBaseUrlUtf8();
    package_sha256_ = e2e::FileSha256(e2e::DemoPackagePath());
  }

  // Brands a copy of the installer under `file_name`; true on success.
  std::u16string Brand(const std::u16string& file_name, bool embed_package) {
    EXPECT_TRUE(WriteFileBytes(product_dir_ + u"\\config.json", config_.dump(2)));
    ::DeleteFileW(W(product_dir_ + u"\\package.zip"));
    if (embed_package) {
      EXPECT_TRUE(
          ::CopyFileW(W(e2e::DemoPackagePath()), W(product_dir_ + u"\\package.zip"), FALSE));
    }
    const std::u16string output = work_ + u"\\" + file_name;
    const RunResult branded = RunAndWait(
        kBrand, u"\"" + kInstaller + u"\" \"" + product_dir_ + u"\" \"" + output + u"\"");
    EXPECT_TRUE(branded.finished);
    EXPECT_EQ(branded.exit_code, 0u);
    return output;
  }

  void ScriptDownload(const std::string& version) {
    e2e::WriteServerScript({{"/api/config/soft_down",
                             {{"json",
                               {{"code", 0},
                                {"data",
                                 {{"url", e2e::ServerBaseUrlUtf8() + "/pkg/demo.zip"},
                                  {"ver", version},
                                  {"sha256", package_sha256_}}}}}}},
                            {"/pkg/demo.zip", {{"file", e2e::DemoPackageLinuxPath()}}}});
  }

  std::u16string InstalledExe() {
    return e2e::RegString(HKEY_LOCAL_MACHINE, kUninstallKey, u"ExePath", KEY_WOW64_32KEY);
  }
  std::u16string InstallDir() {
    std::u16string exe = InstalledExe();
    for (char16_t& c : exe) {
      if (c == u'"')
        c = u' ';
    }
    const size_t slash = exe.find_last_of(u'\\');
    std::u16string dir = slash == std::u16string::npos ? u"" : exe.substr(0, slash);
    while (!dir.empty() && dir.front() == u' ')
      dir.erase(0, 1);
    return dir;
  }

  // Every logged request's path, and the query of each report, in order.
  void ExpectAttribution(const std::string& source, const std::string& kid) {
    std::string device_code;
    for (const nlohmann::json& entry : e2e::ServerLog()) {
      const std::string path = entry.value("path", "");
      if (path.rfind("/api/", 0) != 0)
        continue;
      const nlohmann::json& query = entry["query"];
      EXPECT_EQ(query.value("soft_id", ""), "DemoApp") << path;
      EXPECT_EQ(query.value("source", ""), source) << path;
      if (path == "/api/config/soft_down")
        continue;  // the query names only the product and the source
      EXPECT_EQ(query.value("kid", "<none>"), kid) << path;
      if (device_code.empty())
        device_code = query.value("device_code", "");
      EXPECT_EQ(query.value("device_code", ""), device_code) << path;
    }
    EXPECT_FALSE(device_code.empty());
    EXPECT_EQ(e2e::RegString(HKEY_CURRENT_USER, u"SOFTWARE\\DemoApp", u"source"),
              Utf8ToUtf16(source));
    if (!kid.empty()) {
      EXPECT_EQ(e2e::RegString(HKEY_CURRENT_USER, u"SOFTWARE\\DemoApp", u"kid"), Utf8ToUtf16(kid));
    }
  }

  std::u16string work_;
  std::u16string product_dir_;
  nlohmann::json config_;
  std::string package_sha256_;
};

TEST_F(InstallerExeTest, DownloadRoadByFileNameSource) {
  ScriptDownload("2.0.0.5");
  const std::u16string installer = Brand(u"DemoApp_partnerA.exe", false);
  const RunResult run = RunAndWait(installer, u"");
  ASSERT_TRUE(run.finished) << "the installer did not end within the time limit";
  EXPECT_EQ(run.exit_code, 0u);
  EXPECT_EQ(run.dialogs_answered, 0);

  std::vector<std::string> reports;
  for (const std::string& path : e2e::LoggedPaths()) {
    if (path != "/api/report/install")  // sent in the background: its place may vary
      reports.push_back(path);
  }
  EXPECT_EQ(reports, (std::vector<std::string>{"/api/report/preinstall", "/api/config/soft_down",
                                               "/pkg/demo.zip", "/api/report/event"}));
  EXPECT_EQ(e2e::WaitForRequests("/api/report/install", 1).size(), 1u);
  const auto events = e2e::WaitForRequests("/api/report/event", 1);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0]["query"].value("event_id", ""), "install_end");
  EXPECT_EQ(events[0]["query"].value("curr_ver", ""), "2.0.0.5");
  ExpectAttribution("partnerA", "");

  const std::u16string dir = InstallDir();
  ASSERT_FALSE(dir.empty());
  EXPECT_EQ(e2e::RegString(HKEY_LOCAL_MACHINE, kUninstallKey, u"DisplayVersion", KEY_WOW64_32KEY),
            u"2.0.0.5");
  EXPECT_EQ(e2e::RegString(HKEY_LOCAL_MACHINE, kUninstallKey, u"UninstallString", KEY_WOW64_32KEY),
            u"\"" + dir + u"\\unin.exe\"");
  for (const char16_t* file :
       {u"\\DemoApp.exe", u"\\docs\\more\\notes.txt", u"\\说明.txt", u"\\unin.exe"}) {
    EXPECT_TRUE(FileExists(dir + file)) << Utf16ToUtf8(file);
  }
  EXPECT_EQ(e2e::RegString(HKEY_CURRENT_USER, u"Software\\Microsoft\\Windows\\CurrentVersion\\Run",
                           u"DemoApp"),
            u"\"" + dir + u"\\DemoApp.exe\"");
  EXPECT_EQ(e2e::RegString(HKEY_CLASSES_ROOT, u".demo", u"", KEY_WOW64_32KEY), u"demoFile");
  EXPECT_EQ(e2e::RegString(HKEY_CLASSES_ROOT, u"demoapp", u"", KEY_WOW64_64KEY),
            u"URL:DemoApp Protocol");
  EXPECT_TRUE(FileExists(DesktopShortcutPath(dir + u"\\DemoApp.exe", u"DemoApp")));
  EXPECT_TRUE(e2e::WaitUntil([&] { return FileExists(dir + u"\\bat1_ran.txt"); }, 20000));
  EXPECT_TRUE(e2e::WaitUntil([&] { return FileExists(dir + u"\\bat2_ran.txt"); }, 20000));
  EXPECT_TRUE(e2e::WaitUntil([&] { return FileExists(dir + u"\\started.txt"); }, 20000));
}

TEST_F(InstallerExeTest, EmbeddedPackageKeepsTheConfiguredVersion) {
  e2e::WriteServerScript(nlohmann::json::object());  // no download information
  const std::u16string installer = Brand(u"DemoApp_embedded.exe", true);
  const RunResult run = RunAndWait(installer, u"");
  ASSERT_TRUE(run.finished);
  EXPECT_EQ(run.exit_code, 0u);
  const std::vector<std::string> paths = e2e::LoggedPaths();
  EXPECT_EQ(std::count(paths.begin(), paths.end(), "/api/config/soft_down"), 0);
  EXPECT_EQ(std::count(paths.begin(), paths.end(), "/api/report/install_fail"), 0);
  EXPECT_EQ(e2e::RegString(HKEY_LOCAL_MACHINE, kUninstallKey, u"DisplayVersion", KEY_WOW64_32KEY),
            u"1.0.0.1");
  EXPECT_TRUE(FileExists(InstallDir() + u"\\DemoApp.exe"));
}

TEST_F(InstallerExeTest, AttributionFromADuplicateDownloadName) {
  ScriptDownload("2.0.0.6");
  const std::u16string installer = Brand(u"tool-k4711_partnerA(2).exe", false);
  const RunResult run = RunAndWait(installer, u"");
  ASSERT_TRUE(run.finished);
  EXPECT_EQ(run.exit_code, 0u);
  ExpectAttribution("partnerA", "4711");
}

TEST_F(InstallerExeTest, PackageNotFoundQuitsWithItsCode) {
  e2e::WriteServerScript(
      {{"/api/config/soft_down",
        {{"json",
          {{"code", 0},
           {"data", {{"url", e2e::ServerBaseUrlUtf8() + "/pkg/gone.zip"}, {"ver", "2"}}}}}}}});
  const std::u16string installer = Brand(u"DemoApp_partnerA.exe", false);
  const RunResult run = RunAndWait(installer, u"");
  ASSERT_TRUE(run.finished);
  EXPECT_EQ(run.exit_code, 13u);  // download_zip_fail
  EXPECT_EQ(run.dialogs_answered, 1);
  const auto fails = e2e::WaitForRequests("/api/report/install_fail", 1);
  ASSERT_EQ(fails.size(), 1u);
  EXPECT_EQ(fails[0]["query"].value("reason", ""), "download_zip_fail");
  // The automatic install's timer closes the window after the flow, also after
  // a failure, so the install-end report follows the failure report.
  EXPECT_EQ(e2e::WaitForRequests("/api/report/event", 1).size(), 1u);
  const std::vector<std::string> paths = e2e::LoggedPaths();
  EXPECT_LT(std::find(paths.begin(), paths.end(), "/api/report/install_fail"),
            std::find(paths.begin(), paths.end(), "/api/report/event"));
}

// No download address: a report, no message; the window stays until the
// automatic install's timer closes it, and the run ends with its own code.
TEST_F(InstallerExeTest, QueryFailureEndsWithUrlEmpty) {
  e2e::WriteServerScript({{"/api/config/soft_down", {{"status", 500}, {"body", "down"}}}});
  const std::u16string installer = Brand(u"DemoApp_partnerA.exe", false);
  const RunResult run = RunAndWait(installer, u"");
  ASSERT_TRUE(run.finished);
  EXPECT_EQ(run.exit_code, 12u);  // url_empty
  EXPECT_EQ(run.dialogs_answered, 0);
  const auto fails = e2e::WaitForRequests("/api/report/install_fail", 1);
  ASSERT_EQ(fails.size(), 1u);
  EXPECT_EQ(fails[0]["query"].value("reason", ""), "url_empty");
  EXPECT_EQ(fails[0]["query"].value("err", ""), "0");
  EXPECT_EQ(e2e::RegString(HKEY_LOCAL_MACHINE, kUninstallKey, u"DisplayName", KEY_WOW64_32KEY),
            u"<missing>");
}

// The product is installed but cannot be started: the message, one report
// with the system's error code, and the run's own exit code.
TEST_F(InstallerExeTest, ProductThatCannotStart) {
  ScriptDownload("2.0.0.7");
  config_["MainProg"] = "NotThere.exe";
  const std::u16string installer = Brand(u"DemoApp_partnerA.exe", false);
  const RunResult run = RunAndWait(installer, u"");
  ASSERT_TRUE(run.finished);
  EXPECT_EQ(run.exit_code, 16u);  // run_exe_failed
  EXPECT_EQ(run.dialogs_answered, 1);
  const auto fails = e2e::WaitForRequests("/api/report/install_fail", 1);
  ASSERT_EQ(fails.size(), 1u);
  EXPECT_EQ(fails[0]["query"].value("reason", ""), "run_exe_failed");
  EXPECT_NE(fails[0]["query"].value("err", ""), "0");
  // Registered all the same, with the server's version.
  EXPECT_EQ(e2e::RegString(HKEY_LOCAL_MACHINE, kUninstallKey, u"DisplayVersion", KEY_WOW64_32KEY),
            u"2.0.0.7");
  EXPECT_TRUE(FileExists(InstallDir() + u"\\unin.exe"));
}

// "astart" installs with no window and no source in the file name.
TEST_F(InstallerExeTest, AstartInstallsWithoutAWindow) {
  ScriptDownload("2.0.0.8");
  const std::u16string installer = Brand(u"DemoAppSetup.exe", false);
  const RunResult run = RunAndWait(installer, u"astart");
  ASSERT_TRUE(run.finished);
  EXPECT_EQ(run.exit_code, 0u);
  EXPECT_EQ(run.dialogs_answered, 0);
  ExpectAttribution("none", "");
  EXPECT_EQ(e2e::RegString(HKEY_LOCAL_MACHINE, kUninstallKey, u"DisplayVersion", KEY_WOW64_32KEY),
            u"2.0.0.8");
  EXPECT_EQ(e2e::WaitForRequests("/api/report/event", 1).size(), 1u);
}

}  // namespace
}  // namespace installer
