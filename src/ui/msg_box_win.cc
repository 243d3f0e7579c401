#include "ui/msg_box_win.h"

#include "ui/picture_resource_win.h"

namespace installer {

std::unique_ptr<TFrmMsgBox> TFrmMsgBox::create(const std::u16string& msg) {
  std::unique_ptr<TFrmMsgBox> form(new TFrmMsgBox());
  form->Create(/*with_dfm=*/true, /*mouse_down_to_move_client=*/true);
  form->lblMsg->SetCaption(msg);
  form->DoCreate();
  return form;
}

void TFrmMsgBox::LoadDesign() {
  SetName(u"FrmMsgBox");
  SetCaption(u"FrmMsgBox");
  SetClientSize(442, 192);
  SetColor(clWhite);
  SetBorderStyle(TBorderStyle::bsNone);
  SetScaled(true);

  imgMain = Add<TImage>(nullptr, u"imgMain");
  imgMain->SetBounds(0, 0, 442, 194);
  imgMain->SetAlign(TAlign::alTop);
  imgMain->SetAutoSize(true);
  imgMain->SetStretch(true);

  lblCaption = AddDialogLabel(this, u"lblCaption", 10, 5, u"\u63d0\u793a", 16, kCaptionGrey);

  imgIcon = Add<TImage>(nullptr, u"imgIcon");
  imgIcon->SetBounds(38, 68, 40, 40);
  imgIcon->SetAutoSize(true);

  lblMsg = AddDialogLabel(this, u"lblMsg", 92, 67, u"", 16, clWindowText);
  lblMsg->SetWordWrap(true);
  lblMsg->SetBounds(92, 67, 320, 42);

  btnOK = AddDialogButton(this, u"btnOK", 178, 149, u"\u786e\u5b9a", 16, clWhite);
  btnOK->SetProportional(true);
  btnOK->OnClick = [this](Component*) { SetModalResult(mrOk); };

  imgbtnClose = Add<TImgBtnEx>(nullptr, u"imgbtnClose");
  imgbtnClose->SetBounds(402, 0, 40, 28);
  imgbtnClose->SetAutoSize(true);
  imgbtnClose->SetTransparent(true);
  imgbtnClose->SetPicture(LoadPictureResourceIfAny(u"btn_close"));
  imgbtnClose->OnClick = [this](Component*) { SetModalResult(mrCancel); };

  OnCreate = [this](Component*) { FormCreate(); };
}

void TFrmMsgBox::FormCreate() {
  SetCaption(u"");
  imgMain->SetPicture(LoadPictureResource(u"msgbox"));
  imgIcon->SetPicture(LoadPictureResource(u"icon_warn"));
  LoadButtonStyle(btnOK, DialogButtonStyle::kHighlighted);
}

}  // namespace installer
