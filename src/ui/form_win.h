// A borderless popup form: white, double-buffered, owning its components,
// dispatching mouse input to its window-less controls, shown modeless or
// modal with a modal result.
#ifndef UI_FORM_WIN_H_
#define UI_FORM_WIN_H_

#include <functional>
#include <memory>
#include <string>

#include "ui/component.h"
#include "ui/control_win.h"

namespace installer {

enum TModalResult { mrNone = 0, mrOk = 1, mrCancel = 2 };
enum class TPosition { poDesigned, poScreenCenter };
enum class TBorderStyle { bsNone, bsSingle };

using TKeyPressEvent = std::function<void(Component* sender, char16_t& key)>;

// What the form's window is created with; forms may change it before.
struct TCreateParams {
  DWORD style = WS_POPUP | WS_CLIPCHILDREN;
  DWORD ex_style = 0;
  UINT class_style = CS_DBLCLKS;
};

class TForm : public FormModel {
 public:
  explicit TForm(std::u16string class_name);
  ~TForm() override;

  HWND Handle() const { return hwnd_; }
  // Creates the window now if it does not exist yet.
  HWND HandleNeeded();

  template <typename T, typename... Args>
  T* Add(TControl* parent, const std::u16string& name, Args&&... args) {
    T* control = Own(std::make_unique<T>(this, parent, std::forward<Args>(args)...));
    control->SetName(name);
    if (control->ParentFont())
      control->ParentFontChanged(parent ? parent->Font() : font_);
    return control;
  }
  // Top-level controls, in painting order.
  const std::vector<TControl*>& Controls() const { return controls_; }
  void AttachControl(TControl* control);
  void DetachControl(TControl* control);
  bool Destroying() const { return destroying_; }

  int ClientWidth() const { return client_width_; }
  int ClientHeight() const { return client_height_; }
  void SetClientSize(int width, int height);
  int Left() const { return left_; }
  int Top() const { return top_; }
  void SetPosition(TPosition position) { position_ = position; }
  TBorderStyle BorderStyle() const { return border_style_; }
  void SetBorderStyle(TBorderStyle style) { border_style_ = style; }
  TColor Color() const { return color_; }
  void SetColor(TColor color) { color_ = color; }

  const TFont& Font() const { return font_; }
  // Size in points (the toolkit's Font.Size), as the font tables give it.
  void SetFontNameAndSize(const std::u16string& name, int points);
  void SetFont(const TFont& font);

  const std::u16string& Caption() const { return caption_; }
  // Scaled with the display's pixel density when the design was loaded.
  bool Scaled() const { return scaled_; }
  void SetScaled(bool scaled) { scaled_ = scaled; }
  bool KeyPreview() const { return key_preview_; }
  void SetKeyPreview(bool on) { key_preview_ = on; }

  void Show();
  void Hide();
  // Shows the form modally: returns its modal result once a handler set one
  // or the form was closed. Other windows of the thread are disabled meanwhile.
  int ShowModal();
  int ModalResult() const { return modal_result_; }
  void SetModalResult(int result) { modal_result_ = result; }
  // A modal form ends with mrCancel; the main form ends the application.
  void Close();

  // Runs the form's creation: loads the design (scaled when asked), then the
  // creation event. The toolkit's plain construction of a form.
  void CreateFromDesign();
  void LoadScaledDesign();
  void DoCreate();

  // Events.
  TNotifyEvent OnCreate;
  TNotifyEvent OnShow;
  TNotifyEvent OnDestroy;
  std::function<void(Component* sender, bool& can_close)> OnCloseQuery;
  TKeyPressEvent OnKeyPress;
  TMouseEvent OnMouseDown;

  // FormModel.
  void SetCaption(const std::u16string& caption) override;
  std::u16string FormFontName() const override { return font_.name; }
  void SetFormFont(const std::u16string& name, int size) override {
    SetFontNameAndSize(name, size);
  }
  bool SetStringProperty(const std::u16string& property, const std::u16string& value) override;

  // The form sees keys before its controls when KeyPreview is on; true when
  // the handler swallowed the key.
  bool PreviewKey(char16_t& key);
  // Window-less painting and input, used by the controls.
  void InvalidateRectOf(const RECT& rect);
  void RepaintRectOf(const RECT& rect);
  // Pixels per inch of the display the form is shown on.
  static int ScreenPixelsPerInch();
  // Multiplies every control's bounds and font, and the client size.
  void ScaleBy(int num, int den);
  // Pictures are drawn at the design's pixel density: their size on a form
  // scaled by ScaleBy grows with it.
  int ScalePicture(int pixels) const { return MulDiv(pixels, scale_num_, scale_den_); }

 protected:
  // The form's design: its controls, texts, pictures and event bindings.
  virtual void LoadDesign() {}
  virtual void CreateParams(TCreateParams& params);
  virtual void CreateWindowHandle(const TCreateParams& params);
  // Returns true when the message was handled and *result holds the answer.
  virtual bool WndProc(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result);

  LRESULT DefaultHandling(UINT message, WPARAM wparam, LPARAM lparam);
  void SetFontHeightPixels(int pixels);

 private:
  static LRESULT CALLBACK StaticWndProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT HandleMessage(UINT message, WPARAM wparam, LPARAM lparam);
  void PaintAll(HDC target);
  void PaintControl(TControl* control, HDC dc);
  TControl* ControlAt(int x, int y, bool enabled_only) const;
  void MouseMove(int x, int y);
  void MouseButton(TMouseButton button, bool down, WPARAM keys, int x, int y);
  void UpdateHover(TControl* control);
  void PlaceWindow();

  HWND hwnd_ = nullptr;
  std::vector<TControl*> controls_;
  int client_width_ = 300;
  int client_height_ = 200;
  int left_ = 0;
  int top_ = 0;
  TPosition position_ = TPosition::poDesigned;
  TBorderStyle border_style_ = TBorderStyle::bsNone;
  TColor color_ = clWhite;
  TFont font_;
  std::u16string caption_;
  bool scaled_ = false;
  bool key_preview_ = false;
  int modal_result_ = mrNone;
  bool modal_ = false;
  TControl* hover_ = nullptr;
  TControl* capture_ = nullptr;
  bool tracking_leave_ = false;
  bool destroying_ = false;
  int scale_num_ = 1;
  int scale_den_ = 1;
};

}  // namespace installer

#endif  // UI_FORM_WIN_H_
