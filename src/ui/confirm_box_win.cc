#include "ui/confirm_box_win.h"

#include "ui/picture_resource_win.h"

namespace installer {

std::unique_ptr<TFrmConfirmbox> TFrmConfirmbox::create(const std::u16string& msg,
                                                       bool btnYesDefault) {
  std::unique_ptr<TFrmConfirmbox> form(new TFrmConfirmbox());
  form->Create(/*with_dfm=*/true, /*mouse_down_to_move_client=*/true);
  form->FBtnYesDefault = btnYesDefault;
  form->lblMsg->SetCaption(msg);
  form->DoCreate();
  return form;
}

void TFrmConfirmbox::LoadDesign() {
  SetName(u"FrmConfirmbox");
  SetCaption(u"FrmConfirmbox");
  SetClientSize(442, 192);
  SetColor(clWhite);
  SetBorderStyle(TBorderStyle::bsNone);
  SetScaled(true);

  imgMain = Add<TImage>(nullptr, u"imgMain");
  imgMain->SetBounds(0, 0, 442, 194);
  imgMain->SetAlign(TAlign::alTop);
  imgMain->SetAutoSize(true);
  imgMain->SetStretch(true);

  lblCaption = AddDialogLabel(this, u"lblCaption", 9, 6, u"\u63d0\u793a", 16, kCaptionGrey);

  imgIcon = Add<TImage>(nullptr, u"imgIcon");
  imgIcon->SetBounds(34, 64, 40, 40);

  lblMsg = AddDialogLabel(this, u"lblMsg", 99, 60, u"", 16, clWindowText);
  lblMsg->SetWordWrap(true);
  lblMsg->SetBounds(99, 60, 320, 63);

  btnYes = AddDialogButton(this, u"btnYes", 181, 148, u"\u662f", 16, clWhite);
  btnYes->OnClick = [this](Component*) { SetModalResult(mrOk); };
  // The hovered "yes" swaps its caption colour against its background.
  btnYes->OnMouseEnter = [this](Component*) {
    btnYes->SetFontColor(FBtnYesDefault ? clBlack : clWhite);
  };
  btnYes->OnMouseLeave = [this](Component*) {
    btnYes->SetFontColor(FBtnYesDefault ? clWhite : clBlack);
  };

  btnNo = AddDialogButton(this, u"btnNo", 314, 148, u"\u5426", 16, clBlack);
  btnNo->OnClick = [this](Component*) { SetModalResult(mrCancel); };

  imgBottom = AddBorderLine(this, u"imgBottom", 0, 190, 442, 2);
  imgLeft = AddBorderLine(this, u"imgLeft", -2, -73, 4, 280);
  imgRight = AddBorderLine(this, u"imgRight", 440, 0, 2, 192);
  imgRight->SetAlign(TAlign::alRight);

  imgbtnClose = Add<TImgBtnEx>(nullptr, u"imgbtnClose");
  imgbtnClose->SetBounds(402, 0, 40, 28);
  imgbtnClose->SetPicture(LoadPictureResourceIfAny(u"btn_close"));
  imgbtnClose->OnClick = [this](Component*) { SetModalResult(mrCancel); };

  OnCreate = [this](Component*) { FormCreate(); };
}

void TFrmConfirmbox::FormCreate() {
  imgMain->SetPicture(LoadPictureResource(u"msgbox"));
  imgIcon->SetPicture(LoadPictureResource(u"icon_ques"));
  TTextImageButton* highlighted = FBtnYesDefault ? btnYes : btnNo;
  TTextImageButton* plain = FBtnYesDefault ? btnNo : btnYes;
  LoadButtonStyle(highlighted, DialogButtonStyle::kHighlighted);
  LoadButtonStyle(plain, DialogButtonStyle::kPlain);
  plain->SetFontColor(clBlack);
  highlighted->SetFontColor(clWhite);
}

}  // namespace installer
