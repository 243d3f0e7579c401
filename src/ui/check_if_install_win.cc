#include "ui/check_if_install_win.h"

#include "ui/picture_resource_win.h"

namespace installer {

std::unique_ptr<TFrmCheckIfInstall> TFrmCheckIfInstall::create(const std::u16string& msg) {
  std::unique_ptr<TFrmCheckIfInstall> form(new TFrmCheckIfInstall());
  form->Create(/*with_dfm=*/true, /*mouse_down_to_move_client=*/true);
  form->lblMsg->SetCaption(msg);
  form->DoCreate();
  return form;
}

void TFrmCheckIfInstall::LoadDesign() {
  SetName(u"FrmCheckIfInstall");
  SetCaption(u"FrmCheckIfInstall");
  SetClientSize(440, 192);
  SetColor(clWhite);
  SetBorderStyle(TBorderStyle::bsNone);
  SetScaled(true);

  imgMain = Add<TImage>(nullptr, u"imgMain");
  imgMain->SetBounds(0, 0, 440, 192);
  imgMain->SetAlign(TAlign::alTop);
  imgMain->SetAutoSize(true);
  imgMain->SetStretch(true);

  lblCaption = AddDialogLabel(this, u"lblCaption", 9, 6, u"\u63d0\u793a", 13, clWindowText);

  imgIcon = Add<TImage>(nullptr, u"imgIcon");
  imgIcon->SetBounds(34, 64, 40, 40);

  lblMsg = AddDialogLabel(this, u"lblMsg", 99, 64, u"", 13, clWindowText);
  lblMsg->SetWordWrap(true);
  lblMsg->SetBounds(99, 64, 313, 38);

  // "打开软件" and "重新安装软件"
  btnYes = AddDialogButton(this, u"btnYes", 181, 148, u"\u6253\u5f00\u8f6f\u4ef6", 13, clBlack);
  btnYes->OnClick = [this](Component*) { SetModalResult(mrOk); };
  btnYes->OnMouseEnter = [this](Component*) { btnYes->SetFontColor(clWhite); };
  btnYes->OnMouseLeave = [this](Component*) { btnYes->SetFontColor(clBlack); };

  btnNo = AddDialogButton(this, u"btnNo", 312, 148, u"\u91cd\u65b0\u5b89\u88c5\u8f6f\u4ef6", 13,
                          clWhite);
  btnNo->OnClick = [this](Component*) { SetModalResult(mrCancel); };

  imgBottom = AddBorderLine(this, u"imgBottom", 0, 190, 440, 2);
  imgLeft = AddBorderLine(this, u"imgLeft", -2, -73, 4, 280);
  imgRight = AddBorderLine(this, u"imgRight", 438, 0, 2, 192);
  imgRight->SetAlign(TAlign::alRight);

  imgbtnClose = Add<TImgBtnEx>(nullptr, u"imgbtnClose");
  imgbtnClose->SetBounds(400, 0, 40, 28);
  imgbtnClose->SetAutoSize(true);
  imgbtnClose->SetTransparent(true);
  imgbtnClose->SetPicSplitNum(4);
  imgbtnClose->SetPicMultiStatus(LoadPictureResourceIfAny(u"btn_close_strip"));
  imgbtnClose->SetNewStatus(false);
  imgbtnClose->OnClick = [this](Component*) { SetModalResult(mrCancel); };

  OnCreate = [this](Component*) { FormCreate(); };
}

void TFrmCheckIfInstall::FormCreate() {
  imgMain->SetPicture(LoadPictureResource(u"msgbox"));
  imgIcon->SetPicture(LoadPictureResource(u"icon_ques"));
  LoadButtonStyle(btnYes, DialogButtonStyle::kPlain);
  LoadButtonStyle(btnNo, DialogButtonStyle::kHighlighted);
}

}  // namespace installer
