// The text control: one line or word-wrapped, over its parent or on its own
// colour.
#ifndef UI_LABEL_WIN_H_
#define UI_LABEL_WIN_H_

#include "ui/control_win.h"

namespace installer {

enum class TAlignment { taLeftJustify, taCenter, taRightJustify };

class TLabel : public TControl {
 public:
  TLabel(TForm* form, TControl* parent);

  bool WordWrap() const { return word_wrap_; }
  void SetWordWrap(bool wrap);
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool transparent);
  // With AutoSize on (the default) a one-line label takes its text's size and
  // a word-wrapped one keeps its width and grows down to fit its text (never
  // below the height it was given). Off: the label keeps its bounds.
  void SetAutoSize(bool auto_size);
  void SetAlignment(TAlignment alignment);
  void SetCaption(const std::u16string& caption) override;
  void SetBounds(int left, int top, int width, int height) override;

  void Paint(HDC dc, Gdiplus::Graphics& graphics, const RECT& bounds) override;

 protected:
  void FontChanged() override { AdjustSize(); }

 private:
  void AdjustSize();

  bool word_wrap_ = false;
  bool adjusting_ = false;
  int design_height_ = 13;
  bool transparent_ = false;
  bool auto_size_ = true;
  TAlignment alignment_ = TAlignment::taLeftJustify;
};

}  // namespace installer

#endif  // UI_LABEL_WIN_H_
