#include "ui/control_win.h"

#include <algorithm>

#include "common/wide.h"
#include "ui/form_win.h"

namespace installer {

COLORREF ResolveColor(TColor color) {
  if (color & 0x80000000)
    return GetSysColor(static_cast<int>(color & 0xFF));
  return color;
}

UniqueFont::UniqueFont(const TFont& font) {
  LOGFONTW log{};
  log.lfHeight = -font.height;  // negative: the character height, not the cell
  log.lfWeight = font.bold ? FW_BOLD : FW_NORMAL;
  log.lfCharSet = DEFAULT_CHARSET;
  log.lfQuality = ANTIALIASED_QUALITY;
  lstrcpynW(log.lfFaceName, W(font.name), LF_FACESIZE);
  font_ = CreateFontIndirectW(&log);
}

UniqueFont& UniqueFont::operator=(UniqueFont&& other) noexcept {
  if (this != &other) {
    if (font_)
      DeleteObject(font_);
    font_ = std::exchange(other.font_, nullptr);
  }
  return *this;
}

UniqueFont::~UniqueFont() {
  if (font_)
    DeleteObject(font_);
}

namespace {

// Selects a font into a device context for the lifetime of the object.
class SelectedFont {
 public:
  SelectedFont(HDC dc, const TFont& font) : dc_(dc), font_(font) {
    old_ = SelectObject(dc_, font_.get());
  }
  ~SelectedFont() { SelectObject(dc_, old_); }

 private:
  HDC dc_;
  UniqueFont font_;
  HGDIOBJ old_;
};

}  // namespace

SIZE MeasureText(HDC dc, const TFont& font, const std::u16string& text) {
  SelectedFont selected(dc, font);
  RECT rect{0, 0, 0, 0};
  DrawTextW(dc, W(text), static_cast<int>(text.size()), &rect,
            DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
  if (text.empty()) {
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    rect.bottom = metrics.tmHeight;
  }
  return SIZE{rect.right - rect.left, rect.bottom - rect.top};
}

int MeasureWrappedHeight(HDC dc, const TFont& font, const std::u16string& text, int width) {
  SelectedFont selected(dc, font);
  RECT rect{0, 0, width, 0};
  DrawTextW(dc, W(text), static_cast<int>(text.size()), &rect,
            DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
  return rect.bottom - rect.top;
}

void DrawTextIn(HDC dc,
                const TFont& font,
                TColor color,
                const std::u16string& text,
                RECT rect,
                UINT format) {
  SelectedFont selected(dc, font);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, ResolveColor(color));
  DrawTextW(dc, W(text), static_cast<int>(text.size()), &rect, format | DT_NOPREFIX);
}

TControl::TControl(TForm* form, TControl* parent, std::u16string class_name)
    : Component(std::move(class_name)), form_(form), parent_(parent) {
  if (parent_) {
    parent_->children_.push_back(this);
  } else {
    form_->AttachControl(this);
  }
}

TControl::~TControl() {
  if (form_->Destroying())
    return;
  if (parent_) {
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  } else {
    form_->DetachControl(this);
  }
}

void TControl::SetBounds(int left, int top, int width, int height) {
  if (left == left_ && top == top_ && width == width_ && height == height_)
    return;
  Invalidate();
  left_ = left;
  top_ = top;
  width_ = std::max(0, width);
  height_ = std::max(0, height);
  BoundsChanged();
  Invalidate();
}

RECT TControl::ClientRectInForm() const {
  int x = left_;
  int y = top_;
  for (const TControl* p = parent_; p; p = p->parent_) {
    x += p->left_;
    y += p->top_;
  }
  return RECT{x, y, x + width_, y + height_};
}

void TControl::SetVisible(bool visible) {
  if (visible == visible_)
    return;
  Invalidate();
  visible_ = visible;
  BoundsChanged();
  Invalidate();
}

bool TControl::Showing() const {
  for (const TControl* c = this; c; c = c->parent_) {
    if (!c->visible_)
      return false;
  }
  return true;
}

void TControl::SetEnabled(bool enabled) {
  if (enabled == enabled_)
    return;
  enabled_ = enabled;
  Invalidate();
}

void TControl::SetAlign(TAlign align) {
  align_ = align;
  const int parent_w = parent_ ? parent_->width_ : form_->ClientWidth();
  const int parent_h = parent_ ? parent_->height_ : form_->ClientHeight();
  switch (align) {
    case TAlign::alTop:
      SetBounds(0, 0, parent_w, height_);
      break;
    case TAlign::alBottom:
      SetBounds(0, parent_h - height_, parent_w, height_);
      break;
    case TAlign::alLeft:
      SetBounds(0, 0, width_, parent_h);
      break;
    case TAlign::alRight:
      SetBounds(parent_w - width_, 0, width_, parent_h);
      break;
    case TAlign::alClient:
      SetBounds(0, 0, parent_w, parent_h);
      break;
    case TAlign::alNone:
      break;
  }
}

void TControl::SetFont(const TFont& font) {
  font_ = font;
  parent_font_ = false;
  for (TControl* child : children_)
    child->ParentFontChanged(font_);
  FontChanged();
  Invalidate();
}

void TControl::SetFontColor(TColor color) {
  font_.color = color;
  parent_font_ = false;
  Invalidate();
}

void TControl::ParentFontChanged(const TFont& font) {
  if (!parent_font_)
    return;
  font_ = font;
  for (TControl* child : children_)
    child->ParentFontChanged(font_);
  FontChanged();
  Invalidate();
}

void TControl::SetFontName(const std::u16string& name) {
  font_.name = name;
  FontChanged();
  Invalidate();
}

void TControl::SetCaption(const std::u16string& caption) {
  caption_ = caption;
  Invalidate();
}

void TControl::SetColor(TColor color) {
  color_ = color;
  Invalidate();
}

void TControl::Invalidate() {
  if (Showing())
    form_->InvalidateRectOf(ClientRectInForm());
}

void TControl::Repaint() {
  if (Showing())
    form_->RepaintRectOf(ClientRectInForm());
}

void TControl::Paint(HDC, Gdiplus::Graphics&, const RECT&) {}

void TControl::WmButtonDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (button == TMouseButton::mbLeft)
    pressed_ = true;
  MouseDown(button, shift, x, y);
}

void TControl::WmButtonUp(TMouseButton button, TShiftState shift, int x, int y) {
  // A click needs the press and the release over the control; it comes
  // before the release event, as handlers expect.
  if (button == TMouseButton::mbLeft && pressed_) {
    pressed_ = false;
    if (x >= 0 && y >= 0 && x < width_ && y < height_)
      Click();
  }
  MouseUp(button, shift, x, y);
}

void TControl::MouseEnter() {
  if (OnMouseEnter)
    OnMouseEnter(this);
}

void TControl::MouseLeave() {
  if (OnMouseLeave)
    OnMouseLeave(this);
}

void TControl::KeyMessage(UINT, WPARAM, LPARAM) {}

void TControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (OnMouseDown)
    OnMouseDown(this, button, shift, x, y);
}

void TControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  if (OnMouseUp)
    OnMouseUp(this, button, shift, x, y);
}

void TControl::Click() {
  if (OnClick)
    OnClick(this);
}

bool TControl::SetStringProperty(const std::u16string& property, const std::u16string& value) {
  if (property == u"Caption") {
    SetCaption(value);
  } else if (property == u"Hint") {
    SetHint(value);
  } else {
    return false;
  }
  return true;
}

std::optional<std::u16string> TControl::GetStringProperty(const std::u16string& property) const {
  if (property == u"Caption")
    return caption_;
  if (property == u"Hint")
    return hint_;
  return std::nullopt;
}

std::optional<int> TControl::GetIntProperty(const std::u16string& property) const {
  if (property == u"Left")
    return left_;
  if (property == u"Top")
    return top_;
  if (property == u"Width")
    return width_;
  if (property == u"Height")
    return height_;
  return std::nullopt;
}

bool TControl::SetIntProperty(const std::u16string& property, int value) {
  if (property == u"Left") {
    SetLeft(value);
  } else if (property == u"Top") {
    SetTop(value);
  } else if (property == u"Width") {
    SetWidth(value);
  } else if (property == u"Height") {
    SetHeight(value);
  } else {
    return false;
  }
  return true;
}

void TControl::ScaleBy(int num, int den) {
  SetBounds(MulDiv(left_, num, den), MulDiv(top_, num, den), MulDiv(width_, num, den),
            MulDiv(height_, num, den));
  // Controls with the parent's font follow it once the form has scaled its own.
  if (!parent_font_) {
    font_.height = MulDiv(font_.height, num, den);
    FontChanged();
  }
}

}  // namespace installer
