#include "ui/message_boxes_win.h"

#include "ui/confirm_box_win.h"
#include "ui/msg_box_win.h"

namespace installer {

void ShowMsgBox(const std::u16string& msg) {
  auto dialog = TFrmMsgBox::create(msg);
  dialog->ShowModal();
}

bool ShowConfirmBox(const std::u16string& msg, bool btnYesDefault) {
  auto dialog = TFrmConfirmbox::create(msg, btnYesDefault);
  return dialog->ShowModal() == mrOk;
}

}  // namespace installer
