#include "ui/form_win.h"

#include <windowsx.h>

#include <algorithm>

#include "common/wide.h"
#include "ui/application_win.h"

namespace installer {
namespace {

constexpr wchar_t kClassPrefix[] = L"InstallerForm";

// One window class per class style (the pre-Vista shadow is a class style).
std::wstring RegisterFormClass(UINT class_style, WNDPROC proc) {
  std::wstring name = std::wstring(kClassPrefix) + std::to_wstring(class_style);
  WNDCLASSEXW existing{};
  existing.cbSize = sizeof(existing);
  if (GetClassInfoExW(GetModuleHandleW(nullptr), name.c_str(), &existing))
    return name;
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  wc.style = class_style;
  wc.lpfnWndProc = proc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.hIcon = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1));
  wc.lpszClassName = name.c_str();
  RegisterClassExW(&wc);
  return name;
}

// A memory device context with a bitmap of the form's size: the double buffer.
class BackBuffer {
 public:
  BackBuffer(HDC target, int width, int height)
      : dc_(CreateCompatibleDC(target)), bitmap_(CreateCompatibleBitmap(target, width, height)) {
    old_ = SelectObject(dc_, bitmap_);
  }
  ~BackBuffer() {
    SelectObject(dc_, old_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
  }
  HDC dc() const { return dc_; }

 private:
  HDC dc_;
  HBITMAP bitmap_;
  HGDIOBJ old_;
};

struct DisabledWindows {
  HWND modal;
  std::vector<HWND> windows;
};

BOOL CALLBACK DisableOne(HWND hwnd, LPARAM param) {
  auto* state = reinterpret_cast<DisabledWindows*>(param);
  if (hwnd != state->modal && IsWindowVisible(hwnd) && IsWindowEnabled(hwnd)) {
    EnableWindow(hwnd, FALSE);
    state->windows.push_back(hwnd);
  }
  return TRUE;
}

bool PointIn(const RECT& rect, int x, int y) {
  return x >= rect.left && y >= rect.top && x < rect.right && y < rect.bottom;
}

}  // namespace

TForm::TForm(std::u16string class_name) : FormModel(std::move(class_name)) {
  font_.name = u"Tahoma";
  font_.height = 11;
}

TForm::~TForm() {
  if (OnDestroy)
    OnDestroy(this);
  destroying_ = true;
  hover_ = capture_ = nullptr;
  DestroyComponents();
  if (hwnd_) {
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
    DestroyWindow(hwnd_);
  }
}

HWND TForm::HandleNeeded() {
  if (!hwnd_) {
    TCreateParams params;
    CreateParams(params);
    CreateWindowHandle(params);
  }
  return hwnd_;
}

void TForm::CreateParams(TCreateParams& params) {
  if (border_style_ != TBorderStyle::bsNone)
    params.style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
}

void TForm::CreateWindowHandle(const TCreateParams& params) {
  const std::wstring class_name = RegisterFormClass(params.class_style, &TForm::StaticWndProc);
  RECT rect{0, 0, client_width_, client_height_};
  AdjustWindowRectEx(&rect, params.style, FALSE, params.ex_style);
  if (position_ == TPosition::poScreenCenter) {
    left_ = (GetSystemMetrics(SM_CXSCREEN) - (rect.right - rect.left)) / 2;
    top_ = (GetSystemMetrics(SM_CYSCREEN) - (rect.bottom - rect.top)) / 2;
  }
  HWND owner = nullptr;
  if (TForm* main = TApplication::Instance().MainForm(); main && main != this) {
    owner = main->Handle();
  }
  CreateWindowExW(params.ex_style, class_name.c_str(), W(caption_), params.style, left_, top_,
                  rect.right - rect.left, rect.bottom - rect.top, owner, nullptr,
                  GetModuleHandleW(nullptr), this);
  // Native children made before the window existed get their parent now.
  for (const auto& component : Components()) {
    if (auto* control = dynamic_cast<TControl*>(component.get());
        control && control->IsWindowed()) {
      control->SyncNativeWindow();
    }
  }
}

LRESULT CALLBACK TForm::StaticWndProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    auto* form = static_cast<TForm*>(reinterpret_cast<CREATESTRUCTW*>(lparam)->lpCreateParams);
    form->hwnd_ = hwnd;
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
  }
  auto* form = reinterpret_cast<TForm*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (!form)
    return DefWindowProcW(hwnd, message, wparam, lparam);
  try {
    return form->HandleMessage(message, wparam, lparam);
  } catch (const std::exception& error) {
    // Errors of event handlers go to the application's error display, as the
    // toolkit's own message dispatch does; the window stays usable.
    TApplication::Instance().ShowException(error);
    return 0;
  }
}

LRESULT TForm::DefaultHandling(UINT message, WPARAM wparam, LPARAM lparam) {
  return DefWindowProcW(hwnd_, message, wparam, lparam);
}

LRESULT TForm::HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  LRESULT result = 0;
  if (WndProc(message, wparam, lparam, &result))
    return result;
  switch (message) {
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd_, &ps);
      PaintAll(dc);
      EndPaint(hwnd_, &ps);
      return 0;
    }
    case WM_MOUSEMOVE:
      MouseMove(GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam));
      return 0;
    case WM_MOUSELEAVE:
      tracking_leave_ = false;
      UpdateHover(nullptr);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      MouseButton(TMouseButton::mbLeft, true, wparam, GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam));
      return 0;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
      MouseButton(TMouseButton::mbRight, true, wparam, GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam));
      return 0;
    case WM_MBUTTONDOWN:
      MouseButton(TMouseButton::mbMiddle, true, wparam, GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam));
      return 0;
    case WM_LBUTTONUP:
      MouseButton(TMouseButton::mbLeft, false, wparam, GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam));
      return 0;
    case WM_RBUTTONUP:
      MouseButton(TMouseButton::mbRight, false, wparam, GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam));
      return 0;
    case WM_MBUTTONUP:
      MouseButton(TMouseButton::mbMiddle, false, wparam, GET_X_LPARAM(lparam),
                  GET_Y_LPARAM(lparam));
      return 0;
    case WM_CAPTURECHANGED:
      if (capture_)
        capture_->CancelPress();
      capture_ = nullptr;
      return 0;
    case WM_SETCURSOR:
      if (LOWORD(lparam) == HTCLIENT) {
        POINT p;
        GetCursorPos(&p);
        ScreenToClient(hwnd_, &p);
        TControl* control = ControlAt(p.x, p.y, false);
        const bool hand = control && control->Cursor() == TCursor::crHandPoint;
        SetCursor(LoadCursorW(nullptr, hand ? IDC_HAND : IDC_ARROW));
        return TRUE;
      }
      break;
    case WM_CHAR: {
      char16_t key = static_cast<char16_t>(wparam);
      PreviewKey(key);
      return 0;
    }
    case WM_ACTIVATE:
      if (LOWORD(wparam) != WA_INACTIVE) {
        HWND focus = GetFocus();
        if (!focus || (focus != hwnd_ && !IsChild(hwnd_, focus)))
          SetFocus(hwnd_);
      }
      return 0;
    case WM_CLOSE:
      Close();
      return 0;
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
      for (const auto& component : Components()) {
        auto* control = dynamic_cast<TControl*>(component.get());
        if (control && control->NativeHandle() == reinterpret_cast<HWND>(lparam)) {
          if (LRESULT brush = control->CtlColor(reinterpret_cast<HDC>(wparam)))
            return brush;
        }
      }
      break;
  }
  return DefaultHandling(message, wparam, lparam);
}

bool TForm::WndProc(UINT, WPARAM, LPARAM, LRESULT*) {
  return false;
}

bool TForm::PreviewKey(char16_t& key) {
  if (key_preview_ && OnKeyPress)
    OnKeyPress(this, key);
  return key == 0;
}

void TForm::PaintAll(HDC target) {
  RECT client;
  GetClientRect(hwnd_, &client);
  BackBuffer buffer(target, client.right, client.bottom);
  HBRUSH background = CreateSolidBrush(ResolveColor(color_));
  FillRect(buffer.dc(), &client, background);
  DeleteObject(background);
  for (TControl* control : controls_)
    PaintControl(control, buffer.dc());
  for (const auto& component : Components()) {
    if (auto* control = dynamic_cast<TControl*>(component.get());
        control && control->IsWindowed()) {
      control->SyncNativeWindow();
    }
  }
  BitBlt(target, 0, 0, client.right, client.bottom, buffer.dc(), 0, 0, SRCCOPY);
}

void TForm::PaintControl(TControl* control, HDC dc) {
  if (!control->Visible() || control->IsWindowed())
    return;
  const RECT rect = control->ClientRectInForm();
  const int saved = SaveDC(dc);
  IntersectClipRect(dc, rect.left, rect.top, rect.right, rect.bottom);
  {
    Gdiplus::Graphics graphics(dc);
    graphics.SetClip(
        Gdiplus::Rect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top));
    graphics.SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBicubic);
    graphics.SetPixelOffsetMode(Gdiplus::PixelOffsetModeHalf);
    control->Paint(dc, graphics, rect);
    graphics.Flush(Gdiplus::FlushIntentionSync);
  }
  for (TControl* child : control->Children())
    PaintControl(child, dc);
  RestoreDC(dc, saved);
}

TControl* TForm::ControlAt(int x, int y, bool enabled_only) const {
  // Topmost first: later controls are painted over earlier ones, and a
  // container's children over the container.
  std::function<TControl*(const std::vector<TControl*>&)> search =
      [&](const std::vector<TControl*>& list) -> TControl* {
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
      TControl* control = *it;
      if (!control->Visible() || control->IsWindowed())
        continue;
      if (!PointIn(control->ClientRectInForm(), x, y))
        continue;
      if (TControl* child = search(control->Children()))
        return child;
      if (enabled_only && !control->Enabled())
        continue;
      return control;
    }
    return nullptr;
  };
  return search(controls_);
}

void TForm::MouseMove(int x, int y) {
  if (!tracking_leave_) {
    TRACKMOUSEEVENT track{sizeof(track), TME_LEAVE, hwnd_, 0};
    tracking_leave_ = TrackMouseEvent(&track) != FALSE;
  }
  UpdateHover(ControlAt(x, y, false));
}

void TForm::UpdateHover(TControl* control) {
  if (control == hover_)
    return;
  TControl* old = hover_;
  hover_ = control;
  if (old)
    old->MouseLeave();
  if (control && control == hover_)
    control->MouseEnter();
}

void TForm::MouseButton(TMouseButton button, bool down, WPARAM keys, int x, int y) {
  const TShiftState shift = static_cast<TShiftState>(keys);
  if (down) {
    TControl* target = ControlAt(x, y, true);
    SetCapture(hwnd_);
    capture_ = target;
    if (target) {
      const RECT r = target->ClientRectInForm();
      target->WmButtonDown(button, shift, x - r.left, y - r.top);
    } else if (OnMouseDown) {
      OnMouseDown(this, button, shift, x, y);
    }
    return;
  }
  TControl* target = capture_ ? capture_ : ControlAt(x, y, true);
  // Released before the handlers run: they may open a modal dialog.
  capture_ = nullptr;
  if (GetCapture() == hwnd_)
    ReleaseCapture();
  if (target) {
    const RECT r = target->ClientRectInForm();
    target->WmButtonUp(button, shift, x - r.left, y - r.top);
  }
}

void TForm::AttachControl(TControl* control) {
  controls_.push_back(control);
}

void TForm::DetachControl(TControl* control) {
  controls_.erase(std::remove(controls_.begin(), controls_.end(), control), controls_.end());
  if (hover_ == control)
    hover_ = nullptr;
  if (capture_ == control)
    capture_ = nullptr;
}

void TForm::SetClientSize(int width, int height) {
  client_width_ = width;
  client_height_ = height;
  if (hwnd_) {
    RECT rect{0, 0, width, height};
    AdjustWindowRectEx(&rect, static_cast<DWORD>(GetWindowLongPtrW(hwnd_, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongPtrW(hwnd_, GWL_EXSTYLE)));
    SetWindowPos(hwnd_, nullptr, 0, 0, rect.right - rect.left, rect.bottom - rect.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

int TForm::ScreenPixelsPerInch() {
  HDC screen = GetDC(nullptr);
  const int ppi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  return ppi > 0 ? ppi : 96;
}

void TForm::SetFontHeightPixels(int pixels) {
  font_.height = pixels;
  SetFont(font_);
}

void TForm::SetFontNameAndSize(const std::u16string& name, int points) {
  TFont font = font_;
  font.name = name;
  font.height = MulDiv(points, ScreenPixelsPerInch(), 72);
  SetFont(font);
}

void TForm::SetFont(const TFont& font) {
  font_ = font;
  for (TControl* control : controls_)
    control->ParentFontChanged(font_);
  if (hwnd_)
    InvalidateRect(hwnd_, nullptr, FALSE);
}

void TForm::SetCaption(const std::u16string& caption) {
  caption_ = caption;
  if (hwnd_)
    SetWindowTextW(hwnd_, W(caption_));
}

bool TForm::SetStringProperty(const std::u16string& property, const std::u16string& value) {
  if (property != u"Caption")
    return false;
  SetCaption(value);
  return true;
}

void TForm::InvalidateRectOf(const RECT& rect) {
  if (hwnd_)
    InvalidateRect(hwnd_, &rect, FALSE);
}

void TForm::RepaintRectOf(const RECT& rect) {
  if (!hwnd_)
    return;
  InvalidateRect(hwnd_, &rect, FALSE);
  UpdateWindow(hwnd_);
}

void TForm::ScaleBy(int num, int den) {
  scale_num_ *= num;
  scale_den_ *= den;
  client_width_ = MulDiv(client_width_, num, den);
  client_height_ = MulDiv(client_height_, num, den);
  font_.height = MulDiv(font_.height, num, den);
  for (const auto& component : Components()) {
    if (auto* control = dynamic_cast<TControl*>(component.get()))
      control->ScaleBy(num, den);
  }
  // Fonts taken from a parent follow the parent's scaled font.
  std::function<void(const std::vector<TControl*>&, const TFont&)> refresh =
      [&](const std::vector<TControl*>& list, const TFont& parent_font) {
        for (TControl* control : list) {
          control->ParentFontChanged(parent_font);
          refresh(control->Children(), control->Font());
        }
      };
  refresh(controls_, font_);
}

void TForm::CreateFromDesign() {
  LoadScaledDesign();
  DoCreate();
}

void TForm::LoadScaledDesign() {
  LoadDesign();
  const int ppi = ScreenPixelsPerInch();
  if (scaled_ && ppi != 96)
    ScaleBy(ppi, 96);
}

void TForm::DoCreate() {
  // A failing creation handler stops where it failed; the form is still
  // shown, and the error goes to the application's error display.
  try {
    if (OnCreate)
      OnCreate(this);
  } catch (const std::exception& error) {
    TApplication::Instance().ShowException(error);
  }
}

void TForm::Show() {
  HandleNeeded();
  const bool was_visible = IsWindowVisible(hwnd_);
  ShowWindow(hwnd_, SW_SHOW);
  SetForegroundWindow(hwnd_);
  if (!was_visible && OnShow)
    OnShow(this);
  UpdateWindow(hwnd_);
}

void TForm::Hide() {
  if (hwnd_)
    ShowWindow(hwnd_, SW_HIDE);
}

int TForm::ShowModal() {
  HandleNeeded();
  DisabledWindows disabled{hwnd_, {}};
  EnumThreadWindows(GetCurrentThreadId(), &DisableOne, reinterpret_cast<LPARAM>(&disabled));
  modal_ = true;
  modal_result_ = mrNone;
  Show();
  SetFocus(hwnd_);
  while (true) {
    if (modal_result_ != mrNone) {
      bool can_close = true;
      if (OnCloseQuery)
        OnCloseQuery(this, can_close);
      if (can_close)
        break;
      modal_result_ = mrNone;
    }
    MSG msg;
    const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
    if (got <= 0) {
      // The application is quitting: leave the quit for its message loop.
      PostQuitMessage(static_cast<int>(msg.wParam));
      if (modal_result_ == mrNone)
        modal_result_ = mrCancel;
      break;
    }
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  // Owners become usable before the dialog goes, so activation returns to them.
  for (HWND hwnd : disabled.windows)
    EnableWindow(hwnd, TRUE);
  Hide();
  modal_ = false;
  return modal_result_;
}

void TForm::Close() {
  if (modal_) {
    modal_result_ = mrCancel;
    return;
  }
  bool can_close = true;
  if (OnCloseQuery)
    OnCloseQuery(this, can_close);
  if (!can_close)
    return;
  Hide();
  if (TApplication::Instance().MainForm() == this)
    TApplication::Instance().Terminate();
}

}  // namespace installer
