// The uninstall button's flow: the uninstall report, the uninstall entry, the
// autostart, the running product, the shortcuts, the configuration folder and
// the installed files, paced by the uninstall progress bar; and the finish
// page's exit, which lets the uninstaller delete itself. It runs on the main
// thread and keeps the window alive by handling window messages between steps.
//
// Before it removes anything the flow makes sure that it runs from this
// product's install folder: a copy of the installer that was merely saved as
// "unin.exe" somewhere else must not empty that folder.
#ifndef APP_UNINSTALL_FLOW_WIN_H_
#define APP_UNINSTALL_FLOW_WIN_H_

#include "app/installer_session.h"
#include "app/installer_view.h"

namespace installer {

class UninstallFlow {
 public:
  // Both must outlive the flow.
  UninstallFlow(InstallerSession& session, InstallerView& view);
  UninstallFlow(const UninstallFlow&) = delete;
  UninstallFlow& operator=(const UninstallFlow&) = delete;

  // The whole uninstall, from the progress page to the finish page. In a
  // folder that is not the product's install folder it removes nothing, tells
  // the user, sets ExitCode::kUninstallForeignFolder and quits.
  void btnUninstallClick();

  // The removal itself, in its fixed order; no step's outcome stops the
  // others. False, with nothing removed, when the running executable does not
  // lie in the product's install folder.
  bool DoUninstall();

  // The finish page's exit: the web page after uninstalling (never in silent
  // mode), closing the window and the removal of the running executable.
  void btnUninExitClick();

 private:
  // Whether session.target_dir is the install folder of this product.
  bool IsProductInstallFolder() const;
  void RefuseForeignFolder();
  void RemoveAutostart();
  void EndRunningProduct();
  void RemoveInstalledFiles();
  // Moves the bar from `from` to `to`, handling window messages at each step.
  void StepProgress(int from, int to, int sleep_ms);

  InstallerSession& session_;
  InstallerView& view_;
};

}  // namespace installer

#endif  // APP_UNINSTALL_FLOW_WIN_H_
