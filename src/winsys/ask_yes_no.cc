#include "winsys/ask_yes_no.h"

#include "common/wide.h"

namespace installer {

bool AskYesNo(HWND owner, const std::u16string& caption, const std::u16string& text) {
  return ::MessageBoxW(owner, W(text), W(caption), MB_YESNO | MB_ICONQUESTION) == IDYES;
}

}  // namespace installer
