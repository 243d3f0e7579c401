// What the install and uninstall flows need of whatever shows them. The main
// window implements it; the silent mode implements it with no window at all,
// answering every question the way that ends the run.
#ifndef APP_INSTALLER_VIEW_H_
#define APP_INSTALLER_VIEW_H_

#include <string>

#include "app/exit_code.h"

namespace installer {

class InstallerView {
 public:
  // The pages of the main window's page control.
  enum class Page { kInstall, kProcess, kFinish, kUninstall, kUninProcess, kUninFinish };

  virtual ~InstallerView() = default;

  virtual void ShowPage(Page page) = 0;
  // The install progress bar (0-100); its percent label follows every value.
  virtual void SetProgress(int value) = 0;
  virtual int Progress() const = 0;
  // The uninstall progress bar (0-100).
  virtual void SetUninstallProgress(int value) = 0;
  // The waiting text under the install progress bar.
  virtual void SetWaitingInfo(const std::u16string& text) = 0;
  virtual void SetCloseButton(bool enabled, bool visible) = 0;
  virtual void SetInstallButtonEnabled(bool enabled) = 0;
  // The install directory the user chose (the path box).
  virtual std::u16string PathBoxText() = 0;

  // Handles pending window messages; this is also where the download thread's
  // notifications run.
  virtual void ProcessMessages() = 0;

  // A message in the branded dialog.
  virtual void ShowMsgBox(const std::u16string& text) = 0;
  // A message in the platform's plain message box (one OK button).
  virtual void ShowPlainMessage(const std::u16string& text) = 0;
  // A yes/no question in the branded dialog; true for yes.
  virtual bool ShowConfirmBox(const std::u16string& text, bool yes_is_default) = 0;
  // A yes/no question in the platform's message box with a question icon.
  virtual bool AskYesNo(const std::u16string& caption, const std::u16string& text) = 0;

  // Ends the run: posts the quit message with the code's value.
  virtual void Quit(ExitCode code) = 0;
  // Closes the main window (its close handler runs).
  virtual void CloseWindow() = 0;

  // The window that owns the shell's windows; null when there is none.
  virtual void* OwnerWindow() = 0;
};

}  // namespace installer

#endif  // APP_INSTALLER_VIEW_H_
