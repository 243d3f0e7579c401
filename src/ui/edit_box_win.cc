#include "ui/edit_box_win.h"

#include <commctrl.h>

#include "common/wide.h"
#include "ui/form_win.h"

namespace installer {

TEdit::TEdit(TForm* form, TControl* parent) : TControl(form, parent, u"TEdit") {
  SetBounds(0, 0, 121, 21);
  SetColor(clWhite);
}

TEdit::~TEdit() {
  if (hwnd_) {
    RemoveWindowSubclass(hwnd_, &TEdit::SubclassProc, 1);
    DestroyWindow(hwnd_);
  }
  if (brush_)
    DeleteObject(brush_);
}

void TEdit::EnsureWindow() {
  if (hwnd_ || !Form()->Handle())
    return;
  const RECT r = ClientRectInForm();
  hwnd_ = CreateWindowExW(0, L"EDIT", W(text_), WS_CHILD | ES_AUTOHSCROLL | WS_TABSTOP, r.left,
                          r.top, r.right - r.left, r.bottom - r.top, Form()->Handle(), nullptr,
                          GetModuleHandleW(nullptr), nullptr);
  SetWindowSubclass(hwnd_, &TEdit::SubclassProc, 1, reinterpret_cast<DWORD_PTR>(this));
  EnableWindow(hwnd_, Enabled());
  FontChanged();
}

void TEdit::SyncNativeWindow() {
  EnsureWindow();
  if (!hwnd_)
    return;
  const RECT r = ClientRectInForm();
  SetWindowPos(hwnd_, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
               SWP_NOZORDER | SWP_NOACTIVATE | (Showing() ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
}

void TEdit::FontChanged() {
  if (!hwnd_)
    return;
  hfont_ = UniqueFont(Font());
  SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(hfont_.get()), TRUE);
}

LRESULT TEdit::CtlColor(HDC dc) {
  SetTextColor(dc, ResolveColor(Font().color));
  SetBkColor(dc, ResolveColor(Color()));
  if (!brush_)
    brush_ = CreateSolidBrush(ResolveColor(Color()));
  return reinterpret_cast<LRESULT>(brush_);
}

void TEdit::SetEnabled(bool enabled) {
  TControl::SetEnabled(enabled);
  if (hwnd_)
    EnableWindow(hwnd_, enabled);
}

std::u16string TEdit::Text() const {
  if (!hwnd_)
    return text_;
  std::u16string text(static_cast<size_t>(GetWindowTextLengthW(hwnd_)) + 1, u'\0');
  const int length = GetWindowTextW(hwnd_, W(text), static_cast<int>(text.size()));
  text.resize(static_cast<size_t>(length));
  return text;
}

void TEdit::SetText(const std::u16string& text) {
  text_ = text;
  if (hwnd_)
    SetWindowTextW(hwnd_, W(text_));
}

bool TEdit::SetStringProperty(const std::u16string& property, const std::u16string& value) {
  if (property == u"Text") {
    SetText(value);
    return true;
  }
  return TControl::SetStringProperty(property, value);
}

std::optional<std::u16string> TEdit::GetStringProperty(const std::u16string& property) const {
  if (property == u"Text")
    return Text();
  return TControl::GetStringProperty(property);
}

LRESULT CALLBACK TEdit::SubclassProc(HWND hwnd,
                                     UINT message,
                                     WPARAM wparam,
                                     LPARAM lparam,
                                     UINT_PTR,
                                     DWORD_PTR data) {
  auto* edit = reinterpret_cast<TEdit*>(data);
  if (message == WM_CHAR) {
    char16_t key = static_cast<char16_t>(wparam);
    if (edit->Form()->PreviewKey(key))
      return 0;
    wparam = key;
  }
  return DefSubclassProc(hwnd, message, wparam, lparam);
}

}  // namespace installer
