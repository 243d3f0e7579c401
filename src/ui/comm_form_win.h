// The base of the dialogs: sees keys first, closes on Esc, sits in the middle
// of the screen and takes a given font.
#ifndef UI_COMM_FORM_WIN_H_
#define UI_COMM_FORM_WIN_H_

#include "ui/form_win.h"

namespace installer {

class TCommForm : public TForm {
 public:
  explicit TCommForm(std::u16string class_name) : TForm(std::move(class_name)) {}

  // Esc closes the form (a modal one with mrCancel) and is swallowed; other
  // keys pass unchanged.
  void EscKeyPress(Component* sender, char16_t& key);

 protected:
  // The construction the dialogs go through: the design (when with_dfm),
  // then the settings below. Font size in points.
  void Create(const std::u16string& font_name, int font_size, bool with_dfm);
  void InitSettingManual(const std::u16string& font_name, int font_size, bool with_dfm);
};

}  // namespace installer

#endif  // UI_COMM_FORM_WIN_H_
