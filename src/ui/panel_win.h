// Containers: the panel (a coloured area holding other controls) and the
// group box, which the drag-to-move rules treat on their own.
#ifndef UI_PANEL_WIN_H_
#define UI_PANEL_WIN_H_

#include "ui/control_win.h"

namespace installer {

class TPanel : public TControl {
 public:
  TPanel(TForm* form, TControl* parent) : TPanel(form, parent, u"TPanel") {}
  bool IsContainer() const override { return true; }
  void Paint(HDC dc, Gdiplus::Graphics& graphics, const RECT& bounds) override;

 protected:
  TPanel(TForm* form, TControl* parent, std::u16string class_name);
};

class TGroupBox : public TPanel {
 public:
  TGroupBox(TForm* form, TControl* parent) : TPanel(form, parent, u"TGroupBox") {}
  void Paint(HDC dc, Gdiplus::Graphics& graphics, const RECT& bounds) override;
};

}  // namespace installer

#endif  // UI_PANEL_WIN_H_
