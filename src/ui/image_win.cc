#include "ui/image_win.h"

#include "ui/form_win.h"

namespace installer {

TImage::TImage(TForm* form, TControl* parent, std::u16string class_name)
    : TControl(form, parent, std::move(class_name)) {
  SetBounds(0, 0, 105, 105);
}

void TImage::SetPicture(const TPicture& picture) {
  picture_ = picture;
  if (auto_size_ && !picture_.Empty()) {
    SetBounds(Left(), Top(), Form()->ScalePicture(picture_.Width()),
              Form()->ScalePicture(picture_.Height()));
  }
  Invalidate();
}

void TImage::ShowPicture(const TPicture& picture) {
  SetPicture(picture);
  Repaint();
}

void TImage::SetStretch(bool stretch) {
  stretch_ = stretch;
  Invalidate();
}

void TImage::SetAutoSize(bool auto_size) {
  auto_size_ = auto_size;
  if (auto_size_ && !picture_.Empty()) {
    SetBounds(Left(), Top(), Form()->ScalePicture(picture_.Width()),
              Form()->ScalePicture(picture_.Height()));
  }
}

void TImage::SetTransparent(bool transparent) {
  transparent_ = transparent;
  Invalidate();
}

void TImage::Paint(HDC, Gdiplus::Graphics& graphics, const RECT& bounds) {
  if (picture_.Empty())
    return;
  if (stretch_) {
    picture_.Draw(graphics, bounds.left, bounds.top, bounds.right - bounds.left,
                  bounds.bottom - bounds.top);
  } else {
    picture_.Draw(graphics, bounds.left, bounds.top, Form()->ScalePicture(picture_.Width()),
                  Form()->ScalePicture(picture_.Height()));
  }
}

}  // namespace installer
