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
  // With AutoSize on (and no word wrap) the label takes its text's size.
  void SetAutoSize(bool auto_size);
  void SetAlignment(TAlignment alignment);
  void SetCaption(const std::u16string& caption) override;

  void Paint(HDC dc, Gdiplus::Graphics& graphics, const RECT& bounds) override;

 protected:
  void FontChanged() override { AdjustSize(); }

 private:
  void AdjustSize();

  bool word_wrap_ = false;
  bool transparent_ = false;
  bool auto_size_ = true;
  TAlignment alignment_ = TAlignment::taLeftJustify;
};

}  // namespace installer

#endif  // UI_LABEL_WIN_H_
