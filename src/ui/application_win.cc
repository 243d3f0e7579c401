#include "ui/application_win.h"

#include <commctrl.h>

#include "common/error.h"
#include "common/text.h"
#include "common/wide.h"
#include "winsys/message_pump.h"

namespace installer {

TApplication& TApplication::Instance() {
  static TApplication application;
  return application;
}

bool TApplication::Initialize() {
  INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
  InitCommonControlsEx(&controls);
  // The dialogs scale with the display themselves; without this Windows
  // would stretch the whole bitmap instead.
  SetProcessDPIAware();
  if (!gdiplus_)
    gdiplus_ = std::make_unique<GdiplusSession>();
  if (!main_thread_calls_)
    main_thread_calls_ = std::make_unique<MainThreadCallScope>();
  return gdiplus_->ok();
}

int TApplication::Run() {
  if (main_form_ && show_main_form_ && !terminated_)
    main_form_->Show();
  MSG msg{};
  int exit_code = 0;
  while (true) {
    const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
    if (got == 0) {
      exit_code = static_cast<int>(msg.wParam);
      break;
    }
    if (got < 0)
      break;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  terminated_ = true;
  return exit_code;
}

bool TApplication::ProcessMessages() {
  return installer::ProcessMessages();
}

void TApplication::Terminate(int exit_code) {
  terminated_ = true;
  PostQuitMessage(exit_code);
}

void TApplication::ShowException(const std::exception& error) {
  std::u16string text;
  if (auto* own = dynamic_cast<const Exception*>(&error)) {
    text = own->message();
  } else {
    text = Utf8ToUtf16(error.what());
  }
  HWND owner = main_form_ ? main_form_->Handle() : nullptr;
  MessageBoxW(owner, W(text), nullptr, MB_OK | MB_ICONERROR);
}

void TApplication::DestroyForms() {
  for (auto it = forms_.rbegin(); it != forms_.rend(); ++it)
    it->reset();
  forms_.clear();
  main_form_ = nullptr;
}

}  // namespace installer
