#include "app/uninstall_flow_win.h"

#include <windows.h>

#include <objbase.h>

#include <string>

#include "app/main_window_rules.h"
#include "app/uninstall_folder_check.h"
#include "common/error.h"
#include "common/string_util.h"
#include "common/wide.h"
#include "winsys/autorun.h"
#include "winsys/file_util.h"
#include "winsys/known_folders.h"
#include "winsys/process_kill.h"
#include "winsys/process_launch.h"
#include "winsys/reg_key.h"
#include "winsys/scoped_com_init.h"
#include "winsys/self_delete.h"
#include "winsys/service_control.h"
#include "winsys/shell_link.h"
#include "winsys/uninstall_entry.h"

namespace installer {
namespace {

constexpr char16_t kServiceNameMissing[] = u"服务名未填";
constexpr char16_t kForeignFolderMessage[] =
    u"卸载程序不在本软件的安装目录中，为保护您的文件，未删除任何内容。";
// Products whose identifier holds this keep the subfolders of their install
// folder (user data lives there) unless the marker file asks for everything.
constexpr char16_t kKeepSubfoldersMark[] = u"tarnu";
constexpr char16_t kRemoveEverythingMarker[] = u"soft.conf";

// Re-enables the close button however the flow leaves.
class CloseButtonReenabler {
 public:
  explicit CloseButtonReenabler(InstallerView& view) : view_(view) {}
  CloseButtonReenabler(const CloseButtonReenabler&) = delete;
  CloseButtonReenabler& operator=(const CloseButtonReenabler&) = delete;
  ~CloseButtonReenabler() { view_.SetCloseButton(true, true); }

 private:
  InstallerView& view_;
};

std::u16string WithoutTrailingBackslash(std::u16string path) {
  while (path.size() > 1 && (path.back() == u'\\' || path.back() == u'/'))
    path.pop_back();
  return path;
}

// The full, long form of a path, so that a folder reached through a short
// (8.3) name or a relative start compares like the recorded one.
std::u16string CanonicalPath(const std::u16string& path) {
  wchar_t full[MAX_PATH * 4] = {};
  const DWORD full_size = ::GetFullPathNameW(W(path), MAX_PATH * 4, full, nullptr);
  if (full_size == 0 || full_size >= MAX_PATH * 4)
    return path;
  wchar_t long_path[MAX_PATH * 4] = {};
  const DWORD long_size = ::GetLongPathNameW(full, long_path, MAX_PATH * 4);
  if (long_size == 0 || long_size >= MAX_PATH * 4)
    return FromW(full);
  return FromW(long_path);
}

// A value of the uninstall entry, read without creating the key; empty when
// the key or the value is missing or holds no text.
std::u16string ReadEntryValue(const std::u16string& soft_id, const std::u16string& name) {
  RegKey key(KEY_READ | KEY_WOW64_32KEY);
  key.SetRootKey(HKEY_LOCAL_MACHINE);
  if (soft_id.empty() || !key.OpenKey(UninstallKeyPath(soft_id), /*can_create=*/false))
    return std::u16string();
  try {
    return key.ReadString(name);
  } catch (const Exception&) {
    return std::u16string();
  }
}

// The installed version, empty when it cannot be read as text.
std::u16string InstalledVersion(const std::u16string& soft_id) {
  try {
    return ReadInstalledVersion(soft_id);
  } catch (const Exception&) {
    return std::u16string();
  }
}

bool IsWebAddress(const std::u16string& address) {
  auto starts = [&](const char16_t* scheme) {
    const std::u16string prefix(scheme);
    if (address.size() < prefix.size())
      return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
      char16_t c = address[i];
      if (c >= u'A' && c <= u'Z')
        c = static_cast<char16_t>(c - u'A' + u'a');
      if (c != prefix[i])
        return false;
    }
    return true;
  };
  return starts(u"http://") || starts(u"https://");
}

}  // namespace

UninstallFlow::UninstallFlow(InstallerSession& session, InstallerView& view)
    : session_(session), view_(view) {}

void UninstallFlow::btnUninstallClick() {
  view_.SetCloseButton(false, true);
  CloseButtonReenabler reenable_close(view_);

  const std::u16string exe_dir = session_.exe_dir.empty() ? GetExeDir() : session_.exe_dir;
  session_.target_dir = WithoutTrailingBackslash(exe_dir);
  // Checked before the progress page: a refused run must not look like an
  // uninstall that went ahead.
  if (!IsProductInstallFolder()) {
    RefuseForeignFolder();
    return;
  }

  view_.ShowPage(InstallerView::Page::kUninProcess);
  ::Sleep(100);
  StepProgress(0, 30, 3);
  ::Sleep(100);
  if (!DoUninstall()) {
    RefuseForeignFolder();
    return;
  }
  StepProgress(31, 80, 3);
  ::Sleep(100);
  StepProgress(80, 100, 5);
  ::Sleep(100);
  view_.ShowPage(InstallerView::Page::kUninFinish);
}

bool UninstallFlow::DoUninstall() {
  if (!IsProductInstallFolder())
    return false;
  const TConfigFile& config = *session_.config;

  const std::u16string installed_version = InstalledVersion(config.SoftId);
  if (!installed_version.empty())
    session_.api->ReportUninstall(installed_version);

  DeleteUninstallEntry(config.SoftId);
  RemoveAutostart();
  EndRunningProduct();

  {
    ScopedComInit com;
    DeleteDesktopShortcut(session_.MainProgPath(), config.ShortcutName);
    DeleteStartMenuShortcut(session_.MainProgPath(), config.ProgramDirName, config.ShortcutName);
  }

  if (!config.ConfigPathForUinstall.empty() && DirectoryExists(config.ConfigPathForUinstall))
    ClearDirectory(config.ConfigPathForUinstall, /*delete_sub_dirs=*/true);

  RemoveInstalledFiles();
  return true;
}

void UninstallFlow::btnUninExitClick() {
  const TConfigFile& config = *session_.config;
  // Silent runs open no window, the browser's included.
  if (!session_.quiet && !config.OpenWebsiteAfterUninstall.empty()) {
    const std::u16string address = StrReplaceAll(config.OpenWebsiteAfterUninstall, u"[Version]",
                                                 config.Version, /*case_sensitive=*/false);
    // The page is a web page; a configured local program is not started.
    if (IsWebAddress(address))
      OpenMaximized(address);
  }
  view_.CloseWindow();
  SelfDelete();
}

bool UninstallFlow::IsProductInstallFolder() const {
  const TConfigFile& config = *session_.config;
  UninstallFolderFacts facts;
  facts.own_folder = CanonicalPath(session_.target_dir);
  facts.uninstall_string = ReadEntryValue(config.SoftId, u"UninstallString");
  facts.display_icon = ReadEntryValue(config.SoftId, u"DisplayIcon");
  facts.main_prog_path = config.MainProgPath;
  facts.main_prog = config.MainProg;
  facts.main_prog_present = !config.MainProg.empty() && FileExists(session_.MainProgPath());
  return installer::IsProductInstallFolder(facts);
}

void UninstallFlow::RefuseForeignFolder() {
  view_.ShowMsgBox(kForeignFolderMessage);
  session_.exit_code = ExitCode::kUninstallForeignFolder;
  view_.Quit(session_.exit_code);
}

void UninstallFlow::RemoveAutostart() {
  const TConfigFile& config = *session_.config;
  if (!config.RunAtStartup)
    return;
  if (config.StartupByService) {
    if (config.ServiceName.empty())
      view_.ShowPlainMessage(kServiceNameMissing);
    StopService(config.ServiceName);
    RemoveService(config.ServiceName);
    return;
  }
  SetAutoRun(config.SoftId, /*enable=*/false, session_.MainProgPath());
}

void UninstallFlow::EndRunningProduct() {
  const std::u16string name = MainProgProcessName(session_.config->MainProg);
  // A product that shares the uninstaller's file name must not end this run.
  const std::u16string own_name = GetExeFileName();
  if (name.empty() || ::CompareStringOrdinal(W(name), -1, W(own_name), -1, TRUE) == CSTR_EQUAL) {
    return;
  }
  KillProcessByName(name);
}

void UninstallFlow::RemoveInstalledFiles() {
  const std::u16string& dir = session_.target_dir;
  const bool remove_everything = FileExists(dir + u"\\" + kRemoveEverythingMarker) ||
                                 !StrContains(kKeepSubfoldersMark, session_.config->SoftId);
  ClearDirectory(dir, /*delete_sub_dirs=*/remove_everything);
  // Fails while the uninstaller runs from it, as it normally does.
  ::RemoveDirectoryW(W(dir));
}

void UninstallFlow::StepProgress(int from, int to, int sleep_ms) {
  for (int i = from; i <= to; ++i) {
    view_.SetUninstallProgress(i);
    view_.ProcessMessages();
    ::Sleep(sleep_ms);
  }
}

}  // namespace installer
