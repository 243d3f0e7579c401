// The progress bar: drawn by us, a blue bar on light grey, no frame.
#ifndef UI_PROGRESS_BAR_WIN_H_
#define UI_PROGRESS_BAR_WIN_H_

#include "ui/control_win.h"

namespace installer {

class TProgressBar : public TControl {
 public:
  static constexpr TColor kBarColor = RGB(15, 135, 255);
  static constexpr TColor kBackColor = RGB(221, 221, 221);

  TProgressBar(TForm* form, TControl* parent);

  int Position() const { return position_; }
  void SetPosition(int position);
  int Max() const { return max_; }
  void SetMax(int max);

  void Paint(HDC dc, Gdiplus::Graphics& graphics, const RECT& bounds) override;

 private:
  int position_ = 0;
  int max_ = 100;
};

}  // namespace installer

#endif  // UI_PROGRESS_BAR_WIN_H_
