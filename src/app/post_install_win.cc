#include "app/post_install_win.h"

#include <objbase.h>
#include <windows.h>

#include <shellapi.h>

#include "common/consts/decrypt_const.h"
#include "common/error.h"
#include "common/wide.h"
#include "winsys/autorun.h"
#include "winsys/file_association.h"
#include "winsys/file_util.h"
#include "winsys/process_launch.h"
#include "winsys/scoped_com_init.h"
#include "winsys/service_control.h"
#include "winsys/shell_link.h"
#include "winsys/uninstall_entry.h"
#include "winsys/url_protocol.h"

namespace installer {
namespace {

constexpr char16_t kUninstallerName[] = u"unin.exe";
constexpr char16_t kConfigCopyName[] = u"config.dat";
constexpr char16_t kNoServiceNameMessage[] = u"服务名未填";
constexpr char16_t kPublisher[] = u" ";

// The folder part of a path, with its trailing backslash.
std::u16string FolderOf(const std::u16string& path) {
  const size_t slash = path.find_last_of(u"\\/");
  return slash == std::u16string::npos ? std::u16string() : path.substr(0, slash + 1);
}

void ShellOpen(HWND owner,
               const std::u16string& file,
               const std::u16string& parameters,
               int show_cmd) {
  ::ShellExecuteW(owner, L"open", W(file), parameters.empty() ? nullptr : W(parameters), nullptr,
                  show_cmd);
}

// The shortcut calls raise only when the shell link object is missing; a
// missing shortcut must not cost the rest of the registration.
template <typename Step>
void IgnoringErrors(Step step) {
  try {
    step();
  } catch (const Exception&) {
  }
}

void CreateShortcuts(const InstallerSession& session, const std::u16string& main_prog) {
  const TConfigFile& config = *session.config;
  if (!FileExists(main_prog))
    return;
  IgnoringErrors([&] {
    std::u16string link_file;
    CreateDesktopShortcut(main_prog, config.ShortcutName, &link_file);
  });
  IgnoringErrors(
      [&] { CreateStartMenuShortcut(main_prog, config.ProgramDirName, config.ShortcutName); });
}

void RegisterAssociations(const TConfigFile& config, const std::u16string& main_prog) {
  for (const std::u16string& ext : config.AssociatedExts) {
    const std::u16string prog_id = ProgIdForExtension(ext);
    if (prog_id.empty())
      continue;
    RegisterFileAssociation(ext, prog_id, prog_id, main_prog);
  }
}

void RegisterComServers(const InstallerSession& session) {
  const TConfigFile& config = *session.config;
  for (const std::u16string* dll : {&config.RegDllName, &config.RegDllName2, &config.RegDllName3}) {
    // A quote would end the quoted path and smuggle further switches in.
    if (dll->empty() || dll->find(u'"') != std::u16string::npos)
      continue;
    ::ShellExecuteW(nullptr, L"open", L"regsvr32.exe",
                    W(RegisterServerParameters(session.target_dir, *dll)), L"", SW_HIDE);
  }
}

void SetUpAutostart(const TConfigFile& config,
                    InstallerView& view,
                    const std::u16string& main_prog) {
  if (!config.RunAtStartup)
    return;
  if (!config.StartupByService) {
    SetAutoRun(config.SoftId, true, main_prog);
    return;
  }
  if (config.ServiceName.empty())
    view.ShowPlainMessage(kNoServiceNameMessage);
  InstallService(config.ServiceName, config.ServiceDisplayName,
                 FolderOf(main_prog) + config.ServiceExeFileName);
  StartServiceAuto(config.ServiceName);
}

void StartCompanionProgram(const InstallerSession& session, InstallerView& view) {
  const std::u16string product = DecryptConst(Const::kCompanionProduct);
  const std::u16string program = DecryptConst(Const::kCompanionProgram);
  if (product.empty() || program.empty() || session.config->SoftId != product)
    return;
  ShellOpen(static_cast<HWND>(view.OwnerWindow()), session.target_dir + u"\\" + program, u"asso",
            SW_SHOWNORMAL);
}

void RunAfterInstallBatches(const InstallerSession& session) {
  for (const std::u16string* batch :
       {&session.config->AfterInstBat1, &session.config->AfterInstBat2}) {
    if (!batch->empty())
      RunProgram(session.target_dir + u"\\" + *batch, SW_HIDE);
  }
}

}  // namespace

std::u16string ProgIdForExtension(const std::u16string& ext) {
  if (ext.empty())
    return std::u16string();
  return ext.substr(1) + u"File";
}

std::u16string RegisterServerParameters(const std::u16string& target_dir,
                                        const std::u16string& file_name) {
  return u"/s-  \"" + target_dir + u"\\" + file_name + u"\"";
}

void DoPostInstall(InstallerSession& session, InstallerView& view) {
  ScopedComInit com;
  const TConfigFile& config = *session.config;
  const std::u16string main_prog = session.MainProgPath();
  const std::u16string uninstaller = session.target_dir + u"\\" + kUninstallerName;

  CreateShortcuts(session, main_prog);
  CopyFileTo(session.exe_path, uninstaller);
  IgnoringErrors(
      [&] { CreateStartMenuShortcut(uninstaller, config.ProgramDirName, kUninstallShortcutName); });
  const std::u16string config_copy = session.exe_dir + kConfigCopyName;
  if (FileExists(config_copy))
    CopyFileTo(config_copy, session.target_dir + u"\\" + kConfigCopyName);

  RegisterAssociations(config, main_prog);
  if (!config.ProtocalRootKeyName.empty()) {
    // The protocol's value writes raise; the rest of the registration goes on.
    IgnoringErrors(
        [&] { RegisterUrlProtocol(config.ProtocalRootKeyName, config.Protocalname, main_prog); });
  }
  RegisterComServers(session);
  SetUpAutostart(config, view, main_prog);
  StartCompanionProgram(session, view);
  WriteUninstallEntry(config.SoftId, config.ShortcutName, main_prog, session.target_dir,
                      config.Version, kPublisher);
  RunAfterInstallBatches(session);
}

}  // namespace installer
