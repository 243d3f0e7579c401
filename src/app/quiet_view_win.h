// The silent view and the silent runner. The view shows nothing and answers
// every question with the answer that ends the run: a retry is declined, an
// already installed copy is installed again, the empty-service-name notice is
// dropped. The runner replaces the main window: it makes the start-up
// decisions, runs the install or the uninstall at once and returns the exit
// code.
#ifndef APP_QUIET_VIEW_WIN_H_
#define APP_QUIET_VIEW_WIN_H_

#include <string>

#include "app/installer_view.h"
#include "app/startup_win.h"

namespace installer {

class QuietView : public InstallerView {
 public:
  // The install folder the path box would propose.
  void SetPathBoxText(const std::u16string& text) { path_box_text_ = text; }
  bool QuitRequested() const { return quit_requested_; }
  ExitCode QuitCode() const { return quit_code_; }
  Page CurrentPage() const { return page_; }

  void ShowPage(Page page) override { page_ = page; }
  void SetProgress(int value) override { progress_ = value; }
  int Progress() const override { return progress_; }
  void SetUninstallProgress(int value) override { uninstall_progress_ = value; }
  void SetWaitingInfo(const std::u16string&) override {}
  void SetCloseButton(bool, bool) override {}
  void SetInstallButtonEnabled(bool) override {}
  std::u16string PathBoxText() override { return path_box_text_; }
  // Still needed without a window: the download thread's notifications
  // arrive as messages.
  void ProcessMessages() override;
  void ShowMsgBox(const std::u16string&) override {}
  void ShowPlainMessage(const std::u16string&) override {}
  bool ShowConfirmBox(const std::u16string&, bool) override { return false; }
  bool AskYesNo(const std::u16string&, const std::u16string&) override { return false; }
  // The first quit wins, as the first posted quit message ends a message loop.
  void Quit(ExitCode code) override;
  void CloseWindow() override {}
  void* OwnerWindow() override { return nullptr; }

 private:
  std::u16string path_box_text_;
  Page page_ = Page::kInstall;
  int progress_ = 0;
  int uninstall_progress_ = 0;
  bool quit_requested_ = false;
  ExitCode quit_code_ = ExitCode::kSuccess;
};

// True when the process's command line carries "/quiet".
bool QuietRequestedByCommandLine();

// Runs the whole run silently and returns the exit code. `input` is what the
// start-up reads from the process; a first argument "/quiet" counts as
// "astart".
ExitCode RunQuietly(StartupInput input);

}  // namespace installer

#endif  // APP_QUIET_VIEW_WIN_H_
