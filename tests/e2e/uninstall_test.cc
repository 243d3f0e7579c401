// The real installer.exe, branded with the demo product, installed and then
// uninstalled by the "unin.exe" the install left behind, all in silent mode:
// what goes, what stays, the uninstall report, the self-removal, a copy saved
// as "unin.exe" in a foreign folder, and the exit codes of silent failures.
// Silent runs must never show a window; a watcher counts every visible window
// of the process while it runs.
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
#include "winsys/service_control.h"
#include "winsys/shell_link.h"

namespace installer {
namespace {

using e2e::FileExists;

const std::u16string kInstaller = e2e::FromLinux(INSTALLER_BINARY_DIR "/bin/installer.exe");
const std::u16string kBrand = e2e::FromLinux(INSTALLER_BINARY_DIR "/bin/brand.exe");
constexpr char16_t kUninstallRoot[] = u"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
constexpr char16_t kRunKey[] = u"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr char16_t kUninstallShortcut[] = u"卸载软件";
constexpr DWORD kRunTimeoutMs = 120000;

struct RunResult {
  bool finished = false;
  DWORD exit_code = 0;
  int visible_windows = 0;
};

bool WriteFileBytes(const std::u16string& path, const std::string& bytes) {
  UniqueHandle file(::CreateFileW(W(path), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
  DWORD done = 0;
  return file &&
         ::WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &done, nullptr) &&
         done == bytes.size();
}

bool DirectoryExists(const std::u16string& path) {
  const DWORD attributes = ::GetFileAttributesW(W(path));
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Names in a folder, "." and ".." left out.
std::vector<std::u16string> FolderEntries(const std::u16string& dir) {
  std::vector<std::u16string> names;
  WIN32_FIND_DATAW data;
  const HANDLE find = ::FindFirstFileW(W(dir + u"\\*"), &data);
  if (find == INVALID_HANDLE_VALUE)
    return names;
  do {
    const std::u16string name = FromW(data.cFileName);
    if (name != u"." && name != u"..")
      names.push_back(name);
  } while (::FindNextFileW(find, &data));
  ::FindClose(find);
  std::sort(names.begin(), names.end());
  return names;
}

// Starts a program and waits for it, bounded. A silent run answers nothing, so
// a dialog would hang it until the limit; every visible window is counted.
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
  struct Watch {
    DWORD pid;
    std::vector<HWND> seen;
  } watch{info.dwProcessId, {}};
  const ULONGLONG start = ::GetTickCount64();
  while (::WaitForSingleObject(process.get(), 50) == WAIT_TIMEOUT) {
    if (::GetTickCount64() - start > kRunTimeoutMs) {
      ::TerminateProcess(process.get(), 0xDEAD);
      ::WaitForSingleObject(process.get(), 5000);
      return result;
    }
    ::EnumWindows(
        [](HWND window, LPARAM param) -> BOOL {
          auto* w = reinterpret_cast<Watch*>(param);
          DWORD pid = 0;
          ::GetWindowThreadProcessId(window, &pid);
          if (pid == w->pid && ::IsWindowVisible(window) &&
              std::find(w->seen.begin(), w->seen.end(), window) == w->seen.end()) {
            w->seen.push_back(window);
          }
          return TRUE;
        },
        reinterpret_cast<LPARAM>(&watch));
  }
  result.finished = true;
  result.visible_windows = static_cast<int>(watch.seen.size());
  ::GetExitCodeProcess(process.get(), &result.exit_code);
  return result;
}

int CountPath(const std::string& path) {
  const std::vector<std::string> paths = e2e::LoggedPaths();
  return static_cast<int>(std::count(paths.begin(), paths.end(), path));
}

class UninstallTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(FileExists(kInstaller));
    ASSERT_TRUE(FileExists(kBrand));
    work_ = GetTempDir() + u"e2e_uninstall";
    ::CreateDirectoryW(W(work_), nullptr);
    product_dir_ = work_ + u"\\product";
    ::CreateDirectoryW(W(product_dir_), nullptr);
    config_ = e2e::DemoConfig();
    config_["ServerBaseURL"] = e2e::ServerBaseUrlUtf8();
    ScriptDownload("2.0.0.5");
  }

  std::u16string SoftId() const { return Utf8ToUtf16(config_["SoftId"].get<std::string>()); }
  std::u16string EntryKey() const { return kUninstallRoot + SoftId(); }
  std::u16string EntryValue(const char16_t* name) const {
    return e2e::RegString(HKEY_LOCAL_MACHINE, EntryKey(), name, KEY_WOW64_32KEY);
  }

  std::u16string Brand(const std::u16string& file_name) {
    EXPECT_TRUE(WriteFileBytes(product_dir_ + u"\\config.json", config_.dump(2)));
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
                                  {"sha256", e2e::FileSha256(e2e::DemoPackagePath())}}}}}}},
                            {"/pkg/demo.zip", {{"file", e2e::DemoPackageLinuxPath()}}}});
  }

  // A silent install by source in the file name; the install folder.
  std::u16string InstallQuietly() {
    const RunResult run = RunAndWait(Brand(SoftId() + u"_partnerA.exe"), u"/quiet");
    EXPECT_TRUE(run.finished);
    EXPECT_EQ(run.exit_code, 0u);
    EXPECT_EQ(run.visible_windows, 0);
    std::u16string uninstaller = EntryValue(u"UninstallString");
    uninstaller.erase(std::remove(uninstaller.begin(), uninstaller.end(), u'"'), uninstaller.end());
    const size_t slash = uninstaller.find_last_of(u'\\');
    const std::u16string dir = slash == std::u16string::npos ? u"" : uninstaller.substr(0, slash);
    EXPECT_TRUE(FileExists(dir + u"\\unin.exe"));
    return dir;
  }

  RunResult UninstallQuietly(const std::u16string& dir) {
    return RunAndWait(dir + u"\\unin.exe", u"/quiet");
  }

  std::u16string work_;
  std::u16string product_dir_;
  nlohmann::json config_;
};

TEST_F(UninstallTest, SilentInstallThenSilentUninstall) {
  const std::u16string dir = InstallQuietly();
  ASSERT_FALSE(dir.empty());
  const std::u16string main_prog = dir + u"\\DemoApp.exe";
  const std::u16string uninstaller = dir + u"\\unin.exe";
  ASSERT_TRUE(FileExists(DesktopShortcutPath(main_prog, u"DemoApp")));
  ASSERT_TRUE(FileExists(StartMenuShortcutPath(main_prog, u"DemoApp", u"DemoApp")));
  ASSERT_TRUE(FileExists(StartMenuShortcutPath(uninstaller, u"DemoApp", kUninstallShortcut)));
  ASSERT_EQ(e2e::RegString(HKEY_CLASSES_ROOT, u".demo", u"", KEY_WOW64_32KEY), u"demoFile");
  const std::u16string device_code =
      e2e::RegString(HKEY_CURRENT_USER, u"SOFTWARE\\velmora", u"guid", KEY_WOW64_64KEY);
  ASSERT_NE(device_code, u"<missing>");

  // The configuration folder with something in it, and a running product.
  const std::u16string config_dir = GetSysAppDataDir() + u"\\DemoApp";
  ::CreateDirectoryW(W(config_dir), nullptr);
  ::CreateDirectoryW(W(config_dir + u"\\cache"), nullptr);
  ASSERT_TRUE(WriteFileBytes(config_dir + u"\\user.ini", "x"));
  ASSERT_TRUE(WriteFileBytes(config_dir + u"\\cache\\c.bin", "y"));
  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION info = {};
  std::u16string command = u"\"" + main_prog + u"\" --stay";
  ASSERT_TRUE(::CreateProcessW(nullptr, W(command), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                               &startup, &info));
  UniqueHandle product(info.hProcess);
  UniqueHandle product_thread(info.hThread);

  const RunResult run = UninstallQuietly(dir);
  ASSERT_TRUE(run.finished);
  EXPECT_EQ(run.exit_code, 0u);
  EXPECT_EQ(run.visible_windows, 0);

  // The report carries the installed version, not the configured one.
  const auto reports = e2e::WaitForRequests("/api/report/uninstall", 1);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0]["query"].value("curr_ver", ""), "2.0.0.5");
  EXPECT_EQ(reports[0]["query"].value("source", ""), "partnerA");
  EXPECT_EQ(Utf8ToUtf16(reports[0]["query"].value("device_code", "")), device_code);

  // Gone: the entry, the Run value, the product, its shortcuts and files.
  EXPECT_EQ(EntryValue(u"DisplayName"), u"<missing>");
  EXPECT_EQ(e2e::RegString(HKEY_CURRENT_USER, kRunKey, u"DemoApp"), u"<missing>");
  EXPECT_EQ(::WaitForSingleObject(product.get(), 5000), WAIT_OBJECT_0);
  EXPECT_FALSE(FileExists(DesktopShortcutPath(main_prog, u"DemoApp")));
  EXPECT_FALSE(FileExists(StartMenuShortcutPath(main_prog, u"DemoApp", u"DemoApp")));
  EXPECT_FALSE(FileExists(main_prog));
  EXPECT_FALSE(DirectoryExists(dir + u"\\docs"));
  EXPECT_FALSE(FileExists(dir + u"\\说明.txt"));

  // Kept: the uninstaller's shortcut, associations, protocol, attribution,
  // device code, and the emptied configuration folder.
  EXPECT_TRUE(FileExists(StartMenuShortcutPath(uninstaller, u"DemoApp", kUninstallShortcut)));
  // Written through the 32-bit view, as the installer writes it.
  EXPECT_EQ(e2e::RegString(HKEY_CLASSES_ROOT, u".demo", u"", KEY_WOW64_32KEY), u"demoFile");
  EXPECT_EQ(e2e::RegString(HKEY_CLASSES_ROOT, u"demoapp", u"", KEY_WOW64_64KEY),
            u"URL:DemoApp Protocol");
  EXPECT_EQ(e2e::RegString(HKEY_CURRENT_USER, u"SOFTWARE\\DemoApp", u"source"), u"partnerA");
  EXPECT_EQ(e2e::RegString(HKEY_CURRENT_USER, u"SOFTWARE\\velmora", u"guid", KEY_WOW64_64KEY),
            device_code);
  EXPECT_TRUE(DirectoryExists(config_dir));
  EXPECT_TRUE(FolderEntries(config_dir).empty());

  // The uninstaller and its batch file go once the process has ended.
  EXPECT_TRUE(e2e::WaitUntil([&] { return !FileExists(uninstaller); }, 20000));
  const std::u16string temp = GetTempDir();
  EXPECT_TRUE(e2e::WaitUntil(
      [&] {
        for (const std::u16string& name : FolderEntries(temp.substr(0, temp.size() - 1))) {
          if (name.size() > 4 && name.compare(name.size() - 4, 4, u".bat") == 0)
            return false;
        }
        return true;
      },
      20000));
}

TEST_F(UninstallTest, NoReportWithoutInstalledVersion) {
  const std::u16string dir = InstallQuietly();
  ASSERT_FALSE(dir.empty());
  HKEY key = nullptr;
  ASSERT_EQ(
      ::RegOpenKeyExW(HKEY_LOCAL_MACHINE, W(EntryKey()), 0, KEY_SET_VALUE | KEY_WOW64_32KEY, &key),
      ERROR_SUCCESS);
  ASSERT_EQ(::RegDeleteValueW(key, L"DisplayVersion"), ERROR_SUCCESS);
  ::RegCloseKey(key);

  const RunResult run = UninstallQuietly(dir);
  ASSERT_TRUE(run.finished);
  EXPECT_EQ(run.exit_code, 0u);
  // Silent runs send their reports before they end.
  EXPECT_EQ(CountPath("/api/report/uninstall"), 0);
  EXPECT_EQ(EntryValue(u"DisplayName"), u"<missing>");
  EXPECT_FALSE(FileExists(dir + u"\\DemoApp.exe"));
}

// Products whose identifier holds "tarnu" keep the install folder's
// subfolders, unless "soft.conf" lies there; the test is case-sensitive.
TEST_F(UninstallTest, SubfoldersStayOnlyForTarnuProductsWithoutMarker) {
  struct Case {
    const char* soft_id;
    bool marker;
    bool subfolders_stay;
  } const cases[] = {
      {"DemotarnuApp", false, true},
      {"DemotarnuMarked", true, false},
      {"DemoTARNUApp", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.soft_id);
    config_["SoftId"] = c.soft_id;
    config_["ProgramDirName"] = c.soft_id;
    const std::u16string dir = InstallQuietly();
    ASSERT_FALSE(dir.empty());
    if (c.marker) {
      ASSERT_TRUE(WriteFileBytes(dir + u"\\soft.conf", ""));
    }
    const RunResult run = UninstallQuietly(dir);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exit_code, 0u);
    EXPECT_FALSE(FileExists(dir + u"\\DemoApp.exe"));
    EXPECT_FALSE(FileExists(dir + u"\\readme.txt"));
    EXPECT_EQ(FileExists(dir + u"\\docs\\more\\notes.txt"), c.subfolders_stay);
    EXPECT_EQ(FileExists(dir + u"\\config\\settings.ini"), c.subfolders_stay);
  }
}

// Autostart by service: the service goes with the product; a product with no
// service name still uninstalls silently, its notice dropped.
TEST_F(UninstallTest, ServiceIsRemovedAndAMissingNameShowsNothing) {
  struct Case {
    const char* soft_id;
    const char* service_name;
  } const cases[] = {{"DemoSvcApp", "DemoAppSvc"}, {"DemoNoSvcName", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.soft_id);
    config_["SoftId"] = c.soft_id;
    config_["ProgramDirName"] = c.soft_id;
    config_["StartupByService"] = true;
    config_["ServiceName"] = c.service_name;
    config_["ServiceDisplayName"] = "DemoApp service";
    config_["ServiceExeFileName"] = "DemoApp.exe";
    const std::u16string dir = InstallQuietly();
    ASSERT_FALSE(dir.empty());
    const std::u16string service = Utf8ToUtf16(c.service_name);
    if (!service.empty()) {
      EXPECT_TRUE(ServiceExists(service));
    }
    // No Run value for a product started by its service.
    EXPECT_EQ(e2e::RegString(HKEY_CURRENT_USER, kRunKey, SoftId()), u"<missing>");

    const RunResult run = UninstallQuietly(dir);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exit_code, 0u);
    EXPECT_EQ(run.visible_windows, 0);
    if (!service.empty()) {
      EXPECT_TRUE(e2e::WaitUntil([&] { return !ServiceExists(service); }, 10000));
    }
    EXPECT_FALSE(FileExists(dir + u"\\DemoApp.exe"));
  }
}

// A copy of the installer saved as "unin.exe" elsewhere removes nothing there,
// does not delete itself, and says so in its exit code.
TEST_F(UninstallTest, UninExeInAForeignFolderDeletesNothingThere) {
  const std::u16string installer = Brand(u"DemoApp.exe");
  const std::u16string downloads = work_ + u"\\Downloads";
  ::CreateDirectoryW(W(downloads), nullptr);
  ::CreateDirectoryW(W(downloads + u"\\photos"), nullptr);
  ASSERT_TRUE(WriteFileBytes(downloads + u"\\letter.txt", "dear"));
  ASSERT_TRUE(WriteFileBytes(downloads + u"\\photos\\1.jpg", "jpg"));
  ASSERT_TRUE(::CopyFileW(W(installer), W(downloads + u"\\unin.exe"), FALSE));
  const std::vector<std::u16string> before = FolderEntries(downloads);

  // Not installed at all, then installed elsewhere.
  for (bool installed : {false, true}) {
    SCOPED_TRACE(installed ? "installed" : "not installed");
    const std::u16string dir = installed ? InstallQuietly() : u"";
    const RunResult run = UninstallQuietly(downloads);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exit_code, 5u);  // kUninstallForeignFolder
    EXPECT_EQ(run.visible_windows, 0);
    ::Sleep(3000);  // a self-removal would have struck by now
    EXPECT_EQ(FolderEntries(downloads), before);
    EXPECT_TRUE(FileExists(downloads + u"\\photos\\1.jpg"));
    EXPECT_EQ(CountPath("/api/report/uninstall"), 0);
    if (installed) {
      EXPECT_EQ(EntryValue(u"DisplayVersion"), u"2.0.0.5");
      EXPECT_TRUE(FileExists(dir + u"\\DemoApp.exe"));
    }
  }
}

// Silent failures end at once with the failure's code and show nothing: the
// retry question is declined, a failed download is not retried.
TEST_F(UninstallTest, SilentInstallFailuresEndWithTheirCodes) {
  struct Case {
    const char* name;
    nlohmann::json soft_down;
    DWORD exit_code;
    const char* reason;
  } const cases[] = {
      {"no address, retry declined",
       {{"json", {{"code", 0}, {"data", {{"url", ""}}}}}},
       11,
       "GetSoftDownloadInfo"},
      {"package not found",
       {{"json",
         {{"code", 0},
          {"data", {{"url", e2e::ServerBaseUrlUtf8() + "/pkg/gone.zip"}, {"ver", "2"}}}}}},
       13,
       "download_zip_fail"},
  };
  const std::u16string installer = Brand(u"DemoApp_partnerA.exe");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    e2e::WriteServerScript({{"/api/config/soft_down", c.soft_down}});
    const int fails_before = CountPath("/api/report/install_fail");
    const RunResult run = RunAndWait(installer, u"/quiet");
    ASSERT_TRUE(run.finished) << "a silent run hung";
    EXPECT_EQ(run.exit_code, c.exit_code);
    EXPECT_EQ(run.visible_windows, 0);
    const auto fails = e2e::WaitForRequests("/api/report/install_fail", fails_before + 1);
    ASSERT_EQ(fails.size(), static_cast<size_t>(fails_before + 1));
    EXPECT_EQ(fails.back()["query"].value("reason", ""), c.reason);
    EXPECT_EQ(EntryValue(u"DisplayName"), u"<missing>");
  }
}

// "/quiet" that is not the first argument keeps the run silent but starts no
// install by itself; nobody could click the install button.
TEST_F(UninstallTest, QuietLaterOnTheCommandLineNeedsAnAutomaticTrigger) {
  config_["FromSource"] = "none";
  const std::u16string installer = Brand(u"DemoApp.exe");
  const RunResult run = RunAndWait(installer, u"x /quiet");
  ASSERT_TRUE(run.finished);
  EXPECT_EQ(run.exit_code, 4u);  // kUserCancelled: nothing installed
  EXPECT_EQ(run.visible_windows, 0);
  EXPECT_EQ(CountPath("/api/config/soft_down"), 0);

  const RunResult astart = RunAndWait(installer, u"astart /QUIET");
  ASSERT_TRUE(astart.finished);
  EXPECT_EQ(astart.exit_code, 0u);
  EXPECT_EQ(astart.visible_windows, 0);
  EXPECT_NE(EntryValue(u"DisplayVersion"), u"<missing>");
}

}  // namespace
}  // namespace installer
