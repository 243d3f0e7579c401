// The toolkit's controls: positioned children of a form, most of them
// window-less (drawn by the form into its double buffer, with mouse input and
// enter/leave tracking dispatched by the form), a few with a native window.
#ifndef UI_CONTROL_WIN_H_
#define UI_CONTROL_WIN_H_

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "ui/component.h"
#include "ui/picture_win.h"

namespace installer {

class TForm;
class TControl;

enum class TMouseButton { mbLeft, mbRight, mbMiddle };
// MK_* bits of the mouse message.
using TShiftState = unsigned;
enum class TCursor { crDefault, crHandPoint };
enum class TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };

// Colours are COLORREF values (RGB()).
using TColor = COLORREF;
constexpr TColor clBlack = RGB(0, 0, 0);
constexpr TColor clWhite = RGB(255, 255, 255);
// The system colours the designs use, resolved when drawn.
constexpr TColor clWindowText = 0x80000000 | COLOR_WINDOWTEXT;
constexpr TColor clBtnFace = 0x80000000 | COLOR_BTNFACE;
constexpr TColor clHotLight = 0x80000000 | COLOR_HOTLIGHT;
COLORREF ResolveColor(TColor color);

struct TFont {
  std::u16string name = u"Tahoma";
  int height = 11;  // character height in pixels
  TColor color = clWindowText;
  bool bold = false;
};

using TNotifyEvent = std::function<void(Component* sender)>;
using TMouseEvent =
    std::function<void(Component* sender, TMouseButton button, TShiftState shift, int x, int y)>;
using TKeyEvent = std::function<void(Component* sender, WORD& key, TShiftState shift)>;

// A GDI font that deletes itself.
class UniqueFont {
 public:
  UniqueFont() = default;
  explicit UniqueFont(const TFont& font);
  UniqueFont(UniqueFont&& other) noexcept : font_(std::exchange(other.font_, nullptr)) {}
  UniqueFont& operator=(UniqueFont&& other) noexcept;
  ~UniqueFont();
  HFONT get() const { return font_; }

 private:
  HFONT font_ = nullptr;
};

// Draws and measures text with a GDI font on a device context.
SIZE MeasureText(HDC dc, const TFont& font, const std::u16string& text);
// Height a word-wrapped text takes at this width.
int MeasureWrappedHeight(HDC dc, const TFont& font, const std::u16string& text, int width);
void DrawTextIn(HDC dc,
                const TFont& font,
                TColor color,
                const std::u16string& text,
                RECT rect,
                UINT format);

class TControl : public Component {
 public:
  TControl(TForm* form, TControl* parent, std::u16string class_name);
  ~TControl() override;

  TForm* Form() const { return form_; }
  TControl* Parent() const { return parent_; }
  const std::vector<TControl*>& Children() const { return children_; }

  int Left() const { return left_; }
  int Top() const { return top_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  virtual void SetBounds(int left, int top, int width, int height);
  void SetLeft(int v) { SetBounds(v, top_, width_, height_); }
  void SetTop(int v) { SetBounds(left_, v, width_, height_); }
  void SetWidth(int v) { SetBounds(left_, top_, v, height_); }
  void SetHeight(int v) { SetBounds(left_, top_, width_, v); }
  // The control's rectangle in its form's client coordinates.
  RECT ClientRectInForm() const;

  bool Visible() const { return visible_; }
  void SetVisible(bool visible);
  // Visible itself and on every parent up to the form.
  virtual bool Showing() const;
  bool Enabled() const { return enabled_; }
  virtual void SetEnabled(bool enabled);

  TAlign Align() const { return align_; }
  void SetAlign(TAlign align);
  TCursor Cursor() const { return cursor_; }
  void SetCursor(TCursor cursor) { cursor_ = cursor; }

  const TFont& Font() const { return font_; }
  TFont& MutableFont() { return font_; }
  void SetFont(const TFont& font);
  void SetFontColor(TColor color);
  // Takes the parent's (or form's) font while not given one of its own.
  bool ParentFont() const { return parent_font_; }
  void SetParentFont(bool parent_font) { parent_font_ = parent_font; }

  const std::u16string& Caption() const { return caption_; }
  virtual void SetCaption(const std::u16string& caption);
  const std::u16string& Hint() const { return hint_; }
  void SetHint(const std::u16string& hint) { hint_ = hint; }
  TColor Color() const { return color_; }
  void SetColor(TColor color);

  // Queues a repaint of the control's area.
  void Invalidate();
  // Paints the control's area now.
  void Repaint();

  // Window-less drawing, at the control's place in the form's double buffer.
  virtual void Paint(HDC dc, Gdiplus::Graphics& graphics, const RECT& bounds);
  // Native controls answer true and draw themselves.
  virtual bool IsWindowed() const { return false; }
  virtual HWND NativeHandle() const { return nullptr; }
  // Brings a native window in line with the control's place and visibility.
  virtual void SyncNativeWindow() {}
  // Answer to WM_CTLCOLOR* for a native control: the brush, or 0 for the default.
  virtual LRESULT CtlColor(HDC) { return 0; }
  // Containers (panels, pages) let mouse input through their children first.
  virtual bool IsContainer() const { return false; }
  // The form lost the mouse capture (a window drag took it): no click follows.
  void CancelPress() { pressed_ = false; }

  // Mouse input as the form dispatches it, in the control's coordinates.
  virtual void WmButtonDown(TMouseButton button, TShiftState shift, int x, int y);
  virtual void WmButtonUp(TMouseButton button, TShiftState shift, int x, int y);
  virtual void MouseEnter();
  virtual void MouseLeave();
  virtual void KeyMessage(UINT message, WPARAM key, LPARAM key_data);

  // Overridable steps of the input handling.
  virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
  virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
  virtual void Click();

  // The events the designs bind.
  TNotifyEvent OnClick;
  TMouseEvent OnMouseDown;
  TMouseEvent OnMouseUp;
  TNotifyEvent OnMouseEnter;
  TNotifyEvent OnMouseLeave;

  // Component model.
  bool SetStringProperty(const std::u16string& property, const std::u16string& value) override;
  std::optional<std::u16string> GetStringProperty(const std::u16string& property) const override;
  std::optional<int> GetIntProperty(const std::u16string& property) const override;
  bool SetIntProperty(const std::u16string& property, int value) override;
  bool HasFont() const override { return true; }
  void SetFontName(const std::u16string& name) override;

  // Multiplies position, size and font by num / den.
  virtual void ScaleBy(int num, int den);
  // Called by the form when its font changes: controls that take their
  // parent's font follow.
  void ParentFontChanged(const TFont& font);

 protected:
  virtual void BoundsChanged() {}
  virtual void FontChanged() {}
  bool pressed_ = false;  // a left press started on the control

 private:
  TForm* form_;
  TControl* parent_;
  std::vector<TControl*> children_;
  int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
  bool visible_ = true;
  bool enabled_ = true;
  TAlign align_ = TAlign::alNone;
  TCursor cursor_ = TCursor::crDefault;
  TFont font_;
  bool parent_font_ = true;
  std::u16string caption_;
  std::u16string hint_;
  TColor color_ = clWhite;
};

}  // namespace installer

#endif  // UI_CONTROL_WIN_H_
