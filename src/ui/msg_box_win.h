// The message dialog: a warning icon, the message and one button "确定".
#ifndef UI_MSG_BOX_WIN_H_
#define UI_MSG_BOX_WIN_H_

#include <memory>

#include "ui/dialog_style_win.h"

namespace installer {

class TFrmMsgBox : public TCommLangForm {
 public:
  static std::unique_ptr<TFrmMsgBox> create(const std::u16string& msg);

  TImage* imgMain = nullptr;
  TLabel* lblCaption = nullptr;
  TImage* imgIcon = nullptr;
  TLabel* lblMsg = nullptr;
  TTextImageButton* btnOK = nullptr;
  TImgBtnEx* imgbtnClose = nullptr;

 protected:
  TFrmMsgBox() : TCommLangForm(u"TFrmMsgBox") {}
  void LoadDesign() override;

 private:
  void FormCreate();
};

}  // namespace installer

#endif  // UI_MSG_BOX_WIN_H_
