// The system's plain yes/no question box.
#ifndef WINSYS_ASK_YES_NO_H_
#define WINSYS_ASK_YES_NO_H_

#include <windows.h>

#include <string>

namespace installer {

// A question box with Yes and No; true exactly when the user answers Yes.
bool AskYesNo(HWND owner, const std::u16string& caption, const std::u16string& text);

}  // namespace installer

#endif  // WINSYS_ASK_YES_NO_H_
