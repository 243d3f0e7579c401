// The way the system shows a message or asks a yes/no question: always in
// the branded dialogs, never in the system's message boxes.
#ifndef UI_MESSAGE_BOXES_WIN_H_
#define UI_MESSAGE_BOXES_WIN_H_

#include <string>

namespace installer {

// Returns once the user closed the dialog ("确定", the close button or Esc).
void ShowMsgBox(const std::u16string& msg);
// True only when the user chose "是".
bool ShowConfirmBox(const std::u16string& msg, bool btnYesDefault);

}  // namespace installer

#endif  // UI_MESSAGE_BOXES_WIN_H_
