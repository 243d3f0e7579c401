// The installer's main window: a borderless branded window whose upper part
// shows the product and whose lower part is a page control with one page per
// stage of installing or uninstalling. It owns the run's session, makes the
// start-up decisions when it is created, and is the view the flows talk to.
#ifndef APP_MAIN_WINDOW_WIN_H_
#define APP_MAIN_WINDOW_WIN_H_

#include <string>

#include "app/installer_session.h"
#include "app/installer_view.h"
#include "app/startup_win.h"
#include "ui/comm_lang_form_win.h"
#include "ui/edit_box_win.h"
#include "ui/image_win.h"
#include "ui/img_btn_ex_win.h"
#include "ui/label_win.h"
#include "ui/page_control_win.h"
#include "ui/panel_win.h"
#include "ui/progress_bar_win.h"
#include "ui/text_image_button_win.h"
#include "ui/timer_win.h"

namespace installer {

class TFrmCommInst : public TCommLangForm, public InstallerView, private StartupDelegate {
 public:
  // Window heights with the custom-install area closed and open.
  static constexpr int kClosedHeight = 408;
  static constexpr int kOpenHeight = 484;

  // `input` is what the start-up reads from the process; tests pass their own.
  explicit TFrmCommInst(StartupInput input);
  ~TFrmCommInst() override;

  InstallerSession& Session() { return session_; }
  bool ImgDown() const { return FImgDown; }
  // The automatic install will run once the message loop starts.
  bool AutoInstallArmed() const { return tmrAutoInst->Enabled(); }

  // The full path of the product's main program.
  std::u16string GetMainProgPath() const { return session_.MainProgPath(); }

  // Handlers.
  void FormCreate();
  void FormShow();
  void FormDestroy();
  void FormClose();
  void imgbtnCloseClick();
  void btnInstallClick();
  void btnInstallExitClick();
  void btnUninstallClick();
  void btnUninExitClick();
  void btnChangeInstallClick();
  void ToggleCustomInstall();
  void pbProgressChange(int percent);
  void tmrAutoInstTimer();

  // InstallerView.
  void ShowPage(Page page) override;
  void SetProgress(int value) override;
  int Progress() const override;
  void SetUninstallProgress(int value) override;
  void SetWaitingInfo(const std::u16string& text) override;
  void SetCloseButton(bool enabled, bool visible) override;
  void SetInstallButtonEnabled(bool enabled) override;
  std::u16string PathBoxText() override;
  void ProcessMessages() override;
  void ShowMsgBox(const std::u16string& text) override;
  void ShowPlainMessage(const std::u16string& text) override;
  bool ShowConfirmBox(const std::u16string& text, bool yes_is_default) override;
  bool AskYesNo(const std::u16string& caption, const std::u16string& text) override;
  void Quit(ExitCode code) override;
  void CloseWindow() override;
  void* OwnerWindow() override;

  // Controls, in the order they are drawn.
  TPanel* pnl1 = nullptr;
  TImage* imgMain = nullptr;
  TImage* imgMiniLogo = nullptr;
  TLabel* lblTitle = nullptr;
  TImage* imgLogo = nullptr;
  TLabel* lblNameFromExe = nullptr;
  TLabel* lblBigTitle = nullptr;
  TLabel* lblDescription = nullptr;
  TImgBtnEx* imgbtnClose = nullptr;
  TImage* img2 = nullptr;
  TLabel* lblPath = nullptr;
  TEdit* edtPath = nullptr;
  TTextImageButton* btnChangeInstall = nullptr;
  TPageControl* cnMain = nullptr;
  TTabSheet* tbInstall = nullptr;
  TTextImageButton* btnInstall = nullptr;
  TPanel* pnl2 = nullptr;
  TLabel* lblDesOptions = nullptr;
  TImage* imgDown = nullptr;
  TImage* imgUp = nullptr;
  TTabSheet* tbProcess = nullptr;
  TLabel* lblDesInstalling = nullptr;
  TLabel* lblWaitingInfo = nullptr;
  TProgressBar* pbProgress = nullptr;
  TLabel* lblPercentNum = nullptr;
  TTabSheet* tbFinish = nullptr;
  TLabel* lblDesInstallComplete = nullptr;
  TTextImageButton* btnInstallExit = nullptr;
  TTabSheet* tbUninstall = nullptr;
  TTextImageButton* btnUninstall = nullptr;
  TTabSheet* tbUninProcess = nullptr;
  TLabel* lblDesUninstalling = nullptr;
  TProgressBar* pbUninstall = nullptr;
  TTabSheet* tbUninFinish = nullptr;
  TImage* imgUninComplete = nullptr;
  TLabel* lblDesUninstallComplete = nullptr;
  TTextImageButton* btnUninExit = nullptr;
  TImage* imgLeft = nullptr;
  TImage* imgRight = nullptr;
  TImage* imgBottom = nullptr;
  TTimer* tmrAutoInst = nullptr;

 protected:
  void LoadDesign() override;

 private:
  // StartupDelegate.
  bool AskOpenInstalledCopy(const std::u16string& message) override;
  void KeepWindowHidden() override;
  void ArmAutoInstall() override;

  // Step 6 of the creation: the branding pictures that the executable carries.
  void LoadBrandingPictures();
  // Window texts, display name, pages and layout, once the configuration is read.
  void ApplyTexts();
  void SetWindowHeight(int height);
  // The exit code of a run that ends by closing the window.
  ExitCode CloseExitCode() const;
  void HandleCloseQuery(bool& can_close);

  StartupInput input_;
  InstallerSession session_;
  bool FImgDown = false;
  bool closing_ = false;
  // An install or uninstall flow is running inside a click handler.
  bool flow_running_ = false;
  // The close was asked for by the program (a flow, a button), not from outside.
  bool program_close_ = false;
  bool auto_install_ran_ = false;
};

}  // namespace installer

#endif  // APP_MAIN_WINDOW_WIN_H_
