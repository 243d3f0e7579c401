// The question asked when the product is already installed: open it, or
// install it again.
#ifndef UI_CHECK_IF_INSTALL_WIN_H_
#define UI_CHECK_IF_INSTALL_WIN_H_

#include <memory>

#include "ui/dialog_style_win.h"

namespace installer {

class TFrmCheckIfInstall : public TCommLangForm {
 public:
  // mrOk asks to open the installed product; any other result to install again.
  static std::unique_ptr<TFrmCheckIfInstall> create(const std::u16string& msg);

  TImage* imgMain = nullptr;
  TLabel* lblCaption = nullptr;
  TImage* imgIcon = nullptr;
  TLabel* lblMsg = nullptr;
  TTextImageButton* btnYes = nullptr;
  TTextImageButton* btnNo = nullptr;
  TImage* imgBottom = nullptr;
  TImage* imgLeft = nullptr;
  TImage* imgRight = nullptr;
  TImgBtnEx* imgbtnClose = nullptr;

 protected:
  TFrmCheckIfInstall() : TCommLangForm(u"TFrmCheckIfInstall") {}
  void LoadDesign() override;

 private:
  void FormCreate();
};

}  // namespace installer

#endif  // UI_CHECK_IF_INSTALL_WIN_H_
