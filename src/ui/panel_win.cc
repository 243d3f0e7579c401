#include "ui/panel_win.h"

namespace installer {

TPanel::TPanel(TForm* form, TControl* parent, std::u16string class_name)
    : TControl(form, parent, std::move(class_name)) {
  SetBounds(0, 0, 185, 41);
}

void TPanel::Paint(HDC dc, Gdiplus::Graphics&, const RECT& bounds) {
  HBRUSH brush = CreateSolidBrush(ResolveColor(Color()));
  FillRect(dc, &bounds, brush);
  DeleteObject(brush);
}

void TGroupBox::Paint(HDC dc, Gdiplus::Graphics& graphics, const RECT& bounds) {
  TPanel::Paint(dc, graphics, bounds);
  const SIZE text = MeasureText(dc, Font(), Caption());
  RECT frame = bounds;
  frame.top += text.cy / 2;
  FrameRect(dc, &frame, static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH)));
  RECT caption{bounds.left + 8, bounds.top, bounds.left + 8 + text.cx, bounds.top + text.cy};
  HBRUSH brush = CreateSolidBrush(ResolveColor(Color()));
  FillRect(dc, &caption, brush);
  DeleteObject(brush);
  DrawTextIn(dc, Font(), Font().color, Caption(), caption, DT_SINGLELINE);
}

}  // namespace installer
