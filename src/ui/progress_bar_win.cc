#include "ui/progress_bar_win.h"

#include <algorithm>

namespace installer {

TProgressBar::TProgressBar(TForm* form, TControl* parent)
    : TControl(form, parent, u"TProgressBar") {
  SetBounds(0, 0, 150, 16);
}

void TProgressBar::SetPosition(int position) {
  position = std::clamp(position, 0, max_);
  if (position == position_)
    return;
  position_ = position;
  Invalidate();
}

void TProgressBar::SetMax(int max) {
  max_ = std::max(1, max);
  position_ = std::min(position_, max_);
  Invalidate();
}

void TProgressBar::Paint(HDC dc, Gdiplus::Graphics&, const RECT& bounds) {
  HBRUSH back = CreateSolidBrush(kBackColor);
  FillRect(dc, &bounds, back);
  DeleteObject(back);
  RECT bar = bounds;
  bar.right = bounds.left + MulDiv(bounds.right - bounds.left, position_, max_);
  if (bar.right > bar.left) {
    HBRUSH fill = CreateSolidBrush(kBarColor);
    FillRect(dc, &bar, fill);
    DeleteObject(fill);
  }
}

}  // namespace installer
