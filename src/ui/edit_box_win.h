// The one-line edit box: a flat native EDIT control.
#ifndef UI_EDIT_BOX_WIN_H_
#define UI_EDIT_BOX_WIN_H_

#include "ui/control_win.h"

namespace installer {

class TEdit : public TControl {
 public:
  TEdit(TForm* form, TControl* parent);
  ~TEdit() override;

  std::u16string Text() const;
  void SetText(const std::u16string& text);

  bool IsWindowed() const override { return true; }
  HWND NativeHandle() const override { return hwnd_; }
  void SyncNativeWindow() override;
  LRESULT CtlColor(HDC dc) override;
  void SetEnabled(bool enabled) override;

  bool SetStringProperty(const std::u16string& property, const std::u16string& value) override;
  std::optional<std::u16string> GetStringProperty(const std::u16string& property) const override;

 protected:
  void BoundsChanged() override { SyncNativeWindow(); }
  void FontChanged() override;

 private:
  static LRESULT CALLBACK
  SubclassProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR id, DWORD_PTR data);
  void EnsureWindow();

  HWND hwnd_ = nullptr;
  std::u16string text_;  // until the window exists
  UniqueFont hfont_;
  HBRUSH brush_ = nullptr;
};

}  // namespace installer

#endif  // UI_EDIT_BOX_WIN_H_
