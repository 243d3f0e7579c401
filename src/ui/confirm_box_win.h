// The yes/no question dialog; either button can be the highlighted one.
#ifndef UI_CONFIRM_BOX_WIN_H_
#define UI_CONFIRM_BOX_WIN_H_

#include <memory>

#include "ui/dialog_style_win.h"

namespace installer {

class TFrmConfirmbox : public TCommLangForm {
 public:
  static std::unique_ptr<TFrmConfirmbox> create(const std::u16string& msg, bool btnYesDefault);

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
  TFrmConfirmbox() : TCommLangForm(u"TFrmConfirmbox") {}
  void LoadDesign() override;

 private:
  void FormCreate();

  bool FBtnYesDefault = false;
};

}  // namespace installer

#endif  // UI_CONFIRM_BOX_WIN_H_
