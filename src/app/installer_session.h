// The state of one run that the main window's start-up, its handlers and the
// install and uninstall flows share. The window (or the silent runner) owns it.
#ifndef APP_INSTALLER_SESSION_H_
#define APP_INSTALLER_SESSION_H_

#include <cstdint>
#include <memory>
#include <string>

#include "app/config_file.h"
#include "app/exit_code.h"
#include "server/api.h"

namespace installer {

struct InstallerSession {
  std::unique_ptr<TConfigFile> config;  // FConfigFile
  std::unique_ptr<TAPI> api;            // the process-wide server client

  bool install_mode = true;  // FbInstallMode: the file name is not "unin.exe"
  bool auto_install = false; // FbAutoInst: first argument "astart"
  bool quiet = false;        // "/quiet": no window, no dialog

  std::u16string exe_path;    // the running executable
  std::u16string exe_dir;     // ExeDir: its folder, with a trailing backslash
  std::u16string target_dir;  // FTargetDir
  std::u16string name_from_exe;  // GetNameFromExe, computed once at start-up

  int32_t tmp_work_count_max = 0;  // FTmpWorkCountMax
  int download_status = 0;         // FDownloadStatus: 0, 1, 2 or -1
  int install_status = 0;          // FInstallStatus: 0, 1 or 2

  // How the run ends; a flow that fails sets it before it quits.
  ExitCode exit_code = ExitCode::kSuccess;

  // GetMainProgPath: FTargetDir + MainProgPath + MainProg, joined as they are.
  std::u16string MainProgPath() const {
    return target_dir + config->MainProgPath + config->MainProg;
  }
};

}  // namespace installer

#endif  // APP_INSTALLER_SESSION_H_
