#include "ui/comm_form_win.h"

namespace installer {

void TCommForm::Create(const std::u16string& font_name, int font_size, bool with_dfm) {
  if (with_dfm)
    LoadScaledDesign();
  InitSettingManual(font_name, font_size, with_dfm);
}

void TCommForm::InitSettingManual(const std::u16string& font_name, int font_size, bool) {
  SetKeyPreview(true);
  OnKeyPress = [this](Component* sender, char16_t& key) { EscKeyPress(sender, key); };
  SetPosition(TPosition::poScreenCenter);
  SetFontNameAndSize(font_name, font_size);
}

void TCommForm::EscKeyPress(Component*, char16_t& key) {
  if (key != 27)
    return;
  Close();
  key = 0;
}

}  // namespace installer
