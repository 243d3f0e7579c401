#include "app/startup_win.h"

#include <windows.h>

#include <shellapi.h>
#include <shlobj.h>

#include <memory>

#include "app/config_file.h"
#include "app/main_window_rules.h"
#include "app/source_attribution.h"
#include "common/consts/decrypt_const.h"
#include "common/text.h"
#include "common/wide.h"
#include "winsys/known_folders.h"
#include "winsys/process_kill.h"
#include "winsys/process_launch.h"
#include "winsys/resources.h"
#include "winsys/uninstall_entry.h"

namespace installer {

const char16_t kUnsupportedWindowsMessage[] =
    u"\u5f53\u524d\u7248\u672c\u53ea\u652f\u6301Win7\u53ca\u4ee5\u4e0a\u7684\u7248\u672c, "
    u"XP\u7cfb\u7edf\u65e0\u6cd5\u517c\u5bb9!";
const char16_t kAlreadyInstalledMessage[] =
    u"\u68c0\u6d4b\u5230\u8ba1\u7b97\u673a\u4e2d\u5df2\u5b58\u5728\u6b64\u8f6f\u4ef6\uff0c"
    u"\u662f\u5426\u4e3a\u60a8\u66f4\u65b0\u5230\u6700\u65b0\u7248\u672c\uff1f";

namespace {

// The system's folders and registry, but the executable's file name as the
// start-up was given it, so that mode, attribution and display name all go
// by the same name.
class StartupConfigEnvironment : public ConfigEnvironment {
 public:
  explicit StartupConfigEnvironment(std::u16string exe_file_name)
      : exe_file_name_(std::move(exe_file_name)) {}
  std::u16string ExeFileName() override { return exe_file_name_; }
  std::u16string AppDataDir() override { return GetSysAppDataDir(); }
  std::u16string LocalAppDataDir() override { return GetSysLocalAppDataDir(); }
  void SaveSource(const std::u16string& soft_id,
                  const std::u16string& source,
                  const std::u16string& keyword_id) override {
    SaveSourceToReg(soft_id, source, keyword_id);
  }
  std::u16string ReadSource(const std::u16string& soft_id) override {
    return ReadSourceFromReg(soft_id);
  }

 private:
  std::u16string exe_file_name_;
};

struct LocalFreeTraits {
  using Type = LPWSTR*;
  static Type Invalid() { return nullptr; }
  static bool IsValid(Type h) { return h != nullptr; }
  static void Close(Type h) { ::LocalFree(h); }
};

std::u16string FirstCommandLineArgument() {
  int count = 0;
  ScopedGeneric<LocalFreeTraits> args(::CommandLineToArgvW(::GetCommandLineW(), &count));
  if (!args.is_valid() || count < 2)
    return std::u16string();
  return FromW(args.get()[1]);
}

void CreateDirectoryWithParents(const std::u16string& dir) {
  // An existing folder is no error; a failure shows later, when the install
  // writes there and reports it.
  ::SHCreateDirectoryExW(nullptr, W(dir), nullptr);
}

// Ends running copies of the product, so that the install can replace its
// files and the uninstall remove them. Never the installer itself: a product
// whose program shares the installer's file name must not end this run.
void EndRunningProduct(const TConfigFile& config) {
  const std::u16string name = MainProgProcessName(config.MainProg);
  if (name.empty() ||
      CompareStringOrdinal(W(name), -1, W(GetExeFileName()), -1, TRUE) == CSTR_EQUAL)
    return;
  KillProcessByName(name);
}

}  // namespace

StartupInput StartupInput::FromProcess() {
  StartupInput input;
  input.first_argument = FirstCommandLineArgument();
  input.exe_path = GetExePath();
  input.exe_file_name = GetExeFileName();
  if (ResourceExists(u"configfile", u"file"))
    input.config_text = LoadResourceText(u"configfile", u"file");
  return input;
}

std::u16string GetNameFromExe(const TConfigFile& config) {
  const NamedProduct products[] = {
      {DecryptConst(Const::kNamedProduct1), DecryptConst(Const::kNamedProduct1Keyword)},
      {DecryptConst(Const::kNamedProduct2), DecryptConst(Const::kNamedProducts23Keyword)},
      {DecryptConst(Const::kNamedProduct3), DecryptConst(Const::kNamedProducts23Keyword)},
  };
  const std::u16string keyword = KeywordForNamedProduct(config.SoftId, products, 3);
  if (keyword.empty())
    return std::u16string();
  return config.getDynamicNameFromAPPName(keyword);
}

StartupResult RunStartup(const StartupInput& input,
                         InstallerSession& session,
                         InstallerView& view,
                         StartupDelegate& delegate,
                         std::u16string* default_install_dir) {
  session.install_mode = !IsUninstallExeName(input.exe_file_name);
  session.install_status = 0;
  // "astart" installs with no window. The uninstaller has nothing to install
  // automatically, so there the argument means nothing.
  session.auto_install = input.first_argument == kAutoStartArgument && session.install_mode;
  if (session.auto_install)
    delegate.KeepWindowHidden();

  // A configuration that is not a JSON object naming the product is as good
  // as none: every later step would act on an empty product identifier.
  if (!input.config_text || !TConfigFile::IsUsableConfigText(*input.config_text)) {
    view.ShowMsgBox(kConfigEmptyMessage);
    session.exit_code = ExitCode::kEmptyConfiguration;
    view.Quit(session.exit_code);
    return StartupResult::kQuit;
  }

  session.exe_path = input.exe_path;
  session.exe_dir = GetExeDir();
  StartupConfigEnvironment environment(input.exe_file_name);
  session.config =
      std::make_unique<TConfigFile>(*input.config_text, session.install_mode, environment);
  const TConfigFile& config = *session.config;
  session.api = std::make_unique<TAPI>(config.FromSource, config.SoftId, config.Version,
                                       config.FromKeywordID, config.ServerBaseURL);

  if (session.install_mode) {
    if (!config.XPSupported && !IsVistaOrLater()) {
      view.ShowMsgBox(kUnsupportedWindowsMessage);
      delegate.KeepWindowHidden();
      session.exit_code = ExitCode::kUnsupportedWindows;
      view.Quit(session.exit_code);
      return StartupResult::kQuit;
    }

    const std::u16string installed = ReadInstalledExePath(config.SoftId);
    if (!installed.empty() && delegate.AskOpenInstalledCopy(kAlreadyInstalledMessage)) {
      RunProgram(installed, SW_SHOWNORMAL);
      delegate.KeepWindowHidden();
      session.exit_code = ExitCode::kSuccess;
      view.Quit(session.exit_code);
      return StartupResult::kQuit;
    }

    if (config.isValidSourceFound())
      delegate.ArmAutoInstall();
    if (IsAutoInstallToken(input.first_argument, DecryptConst(Const::kAutoInstallToken)))
      delegate.ArmAutoInstall();

    view.ShowPage(InstallerView::Page::kInstall);
    const std::u16string dir = DefaultInstallDir(GetSysLocalAppDataDir(), config.ProgramDirName);
    if (default_install_dir)
      *default_install_dir = dir;
    CreateDirectoryWithParents(dir);
    session.api->ReportPreInstall();
  } else {
    view.ShowPage(InstallerView::Page::kUninstall);
  }

  EndRunningProduct(config);

  session.name_from_exe = GetNameFromExe(config);
  if (!session.name_from_exe.empty())
    session.config->ShortcutName = session.name_from_exe;

  if (session.auto_install)
    delegate.ArmAutoInstall();
  return StartupResult::kContinue;
}

}  // namespace installer
