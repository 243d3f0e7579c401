#include "ui/label_win.h"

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
  // A word-wrapped label keeps its designed box: long texts wrap inside it
  // and are cut at its bottom rather than growing the form.
  if (!auto_size_ || word_wrap_)
    return;
  HDC screen = GetDC(nullptr);
  const SIZE size = MeasureText(screen, Font(), Caption());
  ReleaseDC(nullptr, screen);
  SetBounds(Left(), Top(), size.cx, size.cy);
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
