#include "ui/label_win.h"

#include <algorithm>

namespace installer {

TLabel::TLabel(TForm* form, TControl* parent) : TControl(form, parent, u"TLabel") {
  SetBounds(0, 0, 65, 13);
}

void TLabel::SetWordWrap(bool wrap) {
  word_wrap_ = wrap;
  AdjustSize();
  Invalidate();
}

void TLabel::SetTransparent(bool transparent) {
  transparent_ = transparent;
  Invalidate();
}

void TLabel::SetAutoSize(bool auto_size) {
  auto_size_ = auto_size;
  AdjustSize();
}

void TLabel::SetAlignment(TAlignment alignment) {
  alignment_ = alignment;
  Invalidate();
}

void TLabel::SetCaption(const std::u16string& caption) {
  TControl::SetCaption(caption);
  AdjustSize();
}

void TLabel::AdjustSize() {
  if (!auto_size_)
    return;
  HDC screen = GetDC(nullptr);
  if (word_wrap_) {
    // A word-wrapped label keeps its width and grows downwards, so a long
    // text wraps inside it and is never cut; the form keeps its size.
    const int height = MeasureWrappedHeight(screen, Font(), Caption(), Width());
    ReleaseDC(nullptr, screen);
    adjusting_ = true;
    SetBounds(Left(), Top(), Width(), std::max(height, design_height_));
    adjusting_ = false;
    return;
  }
  const SIZE size = MeasureText(screen, Font(), Caption());
  ReleaseDC(nullptr, screen);
  adjusting_ = true;
  SetBounds(Left(), Top(), size.cx, size.cy);
  adjusting_ = false;
}

void TLabel::SetBounds(int left, int top, int width, int height) {
  if (!adjusting_)
    design_height_ = height;
  TControl::SetBounds(left, top, width, height);
}

void TLabel::Paint(HDC dc, Gdiplus::Graphics&, const RECT& bounds) {
  if (!transparent_) {
    HBRUSH brush = CreateSolidBrush(ResolveColor(Color()));
    FillRect(dc, &bounds, brush);
    DeleteObject(brush);
  }
  UINT format = word_wrap_ ? DT_WORDBREAK : DT_SINGLELINE;
  if (alignment_ == TAlignment::taCenter)
    format |= DT_CENTER;
  if (alignment_ == TAlignment::taRightJustify)
    format |= DT_RIGHT;
  const TColor color = Enabled() ? Font().color : TColor(0x80000000 | COLOR_GRAYTEXT);
  DrawTextIn(dc, Font(), color, Caption(), bounds, format);
}

}  // namespace installer
