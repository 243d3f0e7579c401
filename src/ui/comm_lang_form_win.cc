#include "ui/comm_lang_form_win.h"

#include <dwmapi.h>

#include <algorithm>

#include "common/wide.h"
#include "ui/image_win.h"
#include "ui/label_win.h"
#include "ui/panel_win.h"
#include "winsys/resources.h"

namespace installer {
namespace {

constexpr UINT kDwmCompositionChanged = 0x031E;
constexpr UINT kDwmNcRenderingChanged = 0x031F;
// SC_MOVE with HTCAPTION: the window follows the mouse until release.
constexpr WPARAM kScDragMove = 0xF012;

std::optional<std::string> ReadLangResource(const std::u16string& code) {
  if (!ResourceExists(code, u"Lang"))
    return std::nullopt;
  return LoadResourceBytes(code, u"Lang");
}

LangTextReader& CurrentLangTextReader() {
  static LangTextReader reader = &ReadLangResource;
  return reader;
}

}  // namespace

int WindowsMajorVersion() {
  // GetVersionEx reports what the manifest allows; the kernel tells the truth.
  using RtlGetVersionFn = LONG(WINAPI*)(OSVERSIONINFOW*);
  static const int major = [] {
    OSVERSIONINFOW info{};
    info.dwOSVersionInfoSize = sizeof(info);
    auto get = reinterpret_cast<RtlGetVersionFn>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "RtlGetVersion")));
    if (get && get(&info) == 0)
      return static_cast<int>(info.dwMajorVersion);
    return 6;
  }();
  return major;
}

void TCommLangForm::SetLangTextReader(LangTextReader reader) {
  CurrentLangTextReader() = std::move(reader);
}

void TCommLangForm::Create(bool with_dfm, bool mouse_down_to_move_client) {
  TCommForm::Create(LangFontName(FLang), LangFontSize(FLang), with_dfm);
  TranslateManually();
  SetbMouseDownToMoveClient(mouse_down_to_move_client);
}

void TCommLangForm::TranslateManually() {
  TTransLang::Options options;
  options.tran_msg = false;
  options.encrypted_form_text = false;
  TTransLang engine(FVer, FLang, options, CurrentLangTextReader());
  engine.TransFormLang(*this, true);
  DoAfterFormTranslate();
}

void TCommLangForm::SetbMouseDownToMoveClient(bool on) {
  mouse_down_to_move_client_ = on;
  TMouseEvent handler;
  if (on) {
    handler = [this](Component* sender, TMouseButton button, TShiftState shift, int x, int y) {
      MouseDownToMoveClient(sender, button, shift, x, y);
    };
  }
  OnMouseDown = handler;
  // Exact class names only: the picture buttons derive from the picture
  // control but must stay buttons.
  for (const auto& component : Components()) {
    const std::u16string& cls = component->ClassName();
    auto* control = dynamic_cast<TControl*>(component.get());
    if (!control)
      continue;
    if (cls == u"TImage" || cls == u"TLabel") {
      if (!control->OnClick)
        control->OnMouseDown = handler;
    } else if (cls == u"TPanel") {
      // A panel keeps a handler of its own. Switching off takes back only the
      // drag handler given here, or the panel would stay a drag handle.
      auto given = std::find(drag_panels_.begin(), drag_panels_.end(), control);
      if (on && !control->OnMouseDown) {
        control->OnMouseDown = handler;
        if (given == drag_panels_.end())
          drag_panels_.push_back(control);
      } else if (!on && given != drag_panels_.end()) {
        control->OnMouseDown = nullptr;
        drag_panels_.erase(given);
      }
    } else if (cls == u"TGroupBox") {
      control->OnMouseDown = handler;
    }
  }
}

void TCommLangForm::MouseDownToMoveClient(Component*, TMouseButton, TShiftState, int, int) {
  ReleaseCapture();
  SendMessageW(Handle(), WM_SYSCOMMAND, kScDragMove, 0);
}

void TCommLangForm::CreateParams(TCreateParams& params) {
  TCommForm::CreateParams(params);
  if (WindowsMajorVersion() < 6) {
    params.style = WS_POPUP;
    params.class_style |= CS_DROPSHADOW;
  }
}

void TCommLangForm::CreateWindowHandle(const TCreateParams& params) {
  TCommForm::CreateWindowHandle(params);
  if (BorderStyle() == TBorderStyle::bsNone && WindowsMajorVersion() >= 6)
    EnableDwmShadow();
}

bool TCommLangForm::WndProc(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) {
  if ((message == kDwmCompositionChanged || message == kDwmNcRenderingChanged) &&
      EnableDwmShadow()) {
    *result = 0;
    return true;
  }
  return TCommForm::WndProc(message, wparam, lparam, result);
}

bool TCommLangForm::EnableDwmShadow() {
  if (WindowsMajorVersion() < 6 || !Handle())
    return false;
  DWORD policy = 0;  // DWMNCRP_USEWINDOWSTYLE
  if (FAILED(DwmSetWindowAttribute(Handle(), DWMWA_NCRENDERING_POLICY, &policy, sizeof(policy)))) {
    return false;
  }
  BOOL composition = FALSE;
  if (FAILED(DwmIsCompositionEnabled(&composition)) || !composition)
    return false;
  MARGINS margins{0, 0, 0, 1};
  return SUCCEEDED(DwmExtendFrameIntoClientArea(Handle(), &margins));
}

}  // namespace installer
