#include "ui/img_btn_ex_win.h"

namespace installer {

TImgBtnEx::TImgBtnEx(TForm* form, TControl* parent) : TImage(form, parent, u"TImgBtnEx") {}

void TImgBtnEx::LoadStatusFrames(int set) {
  const TPicture& strip = set == 0 ? pic_multi_status_ : pic_new_status_;
  if (strip.Empty())
    return;
  const auto frames =
      SplitStrip(strip.Pixels(), split_num_, ImgBtnCopiesAlpha(alpha_, strip.ColourType()));
  TPicture* targets[] = {&pic_[set], &pic_hover_[set], &pic_down_[set], &pic_disabled_[set]};
  for (size_t i = 0; i < frames.size() && i < 4; ++i)
    *targets[i] = TPicture::FromRgba(frames[i]);
  ShowIfAny(pic_[img_status_]);
}

void TImgBtnEx::EnsureFramesSplit() {
  if (pic_[img_status_].Empty())
    LoadStatusFrames(img_status_);
}

void TImgBtnEx::ShowIfAny(const TPicture& picture) {
  if (!picture.Empty())
    ShowPicture(picture);
}

void TImgBtnEx::SetPicMultiStatus(const TPicture& strip) {
  pic_multi_status_ = strip;
  img_status_ = 0;
  LoadStatusFrames(0);
}

void TImgBtnEx::SetPicNewStatus(const TPicture& strip) {
  pic_new_status_ = strip;
  img_status_ = 1;
  LoadStatusFrames(1);
}

void TImgBtnEx::SetNewStatus(bool on) {
  new_status_ = on;
  img_status_ = on ? 1 : 0;
  EnsureFramesSplit();
  if (!pic_[img_status_].Empty()) {
    ShowIfAny(down_status_ ? pic_down_[img_status_] : pic_[img_status_]);
  }
}

void TImgBtnEx::SetDownStatus(bool on) {
  down_status_ = on;
  if (pic_[img_status_].Empty())
    return;
  entered_ = false;
  if (on) {
    down_ = true;
    ShowIfAny(pic_down_[img_status_]);
  } else {
    ShowIfAny(pic_[img_status_]);
  }
  Repaint();
}

void TImgBtnEx::SetEnabled(bool enabled) {
  EnsureFramesSplit();
  if (!pic_[img_status_].Empty()) {
    const bool show_disabled = !enabled && !pic_disabled_[img_status_].Empty();
    ShowIfAny(show_disabled ? pic_disabled_[img_status_] : pic_[img_status_]);
  }
  down_ = false;
  entered_ = false;
  Repaint();
  TImage::SetEnabled(enabled);
}

void TImgBtnEx::MouseEnter() {
  if (!Enabled() || down_status_)
    return;
  entered_ = true;
  EnsureFramesSplit();
  if (!pic_[img_status_].Empty()) {
    ShowIfAny(down_ ? pic_down_[img_status_] : pic_hover_[img_status_]);
  }
  if (OnMouseEnterMsg)
    OnMouseEnterMsg(TWMMouse{0xB013, 0, 0, 0});
}

void TImgBtnEx::MouseLeave() {
  if (!Enabled() || down_status_)
    return;
  entered_ = false;
  if (!pic_[img_status_].Empty())
    ShowIfAny(pic_[img_status_]);
  if (OnMouseLeaveMsg)
    OnMouseLeaveMsg(TWMMouse{0xB014, 0, 0, 0});
}

void TImgBtnEx::WmButtonDown(TMouseButton button, TShiftState shift, int x, int y) {
  TImage::WmButtonDown(button, shift, x, y);
  if (button != TMouseButton::mbLeft || !Enabled())
    return;
  down_ = true;
  if (entered_)
    ShowIfAny(pic_down_[img_status_]);
  if (OnMouseDownMsg)
    OnMouseDownMsg(TWMMouse{WM_LBUTTONDOWN, shift, x, y});
}

void TImgBtnEx::WmButtonUp(TMouseButton button, TShiftState shift, int x, int y) {
  // The toolkit's own handling, with the click, comes first.
  TImage::WmButtonUp(button, shift, x, y);
  if (button != TMouseButton::mbLeft || !Enabled() || down_status_)
    return;
  down_ = false;
  if (entered_)
    ShowIfAny(pic_hover_[img_status_]);
  if (OnMouseUpMsg)
    OnMouseUpMsg(TWMMouse{WM_LBUTTONUP, shift, x, y});
}

}  // namespace installer
