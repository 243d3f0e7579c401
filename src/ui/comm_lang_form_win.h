// The base of every window: per-language font and translation at creation,
// moving the borderless window by dragging its background, and a drop shadow.
#ifndef UI_COMM_LANG_FORM_WIN_H_
#define UI_COMM_LANG_FORM_WIN_H_

#include <vector>

#include "ui/comm_form_win.h"
#include "ui/language.h"
#include "ui/trans_lang.h"

namespace installer {

class TCommLangForm : public TCommForm {
 public:
  explicit TCommLangForm(std::u16string class_name) : TCommForm(std::move(class_name)) {}

  bool bMouseDownToMoveClient() const { return mouse_down_to_move_client_; }
  // Makes the background, and pictures, labels, panels and group boxes
  // (matched by exact class name) start a window move on a mouse press, or
  // clears their mouse-down handlers again.
  void SetbMouseDownToMoveClient(bool on);
  void MouseDownToMoveClient(Component* sender,
                             TMouseButton button,
                             TShiftState shift,
                             int x,
                             int y);
  void TranslateManually();
  // Where the shadow of a borderless window comes from under the desktop
  // window manager; false when there is none.
  bool EnableDwmShadow();

  // Where language texts come from; the executable's "Lang" resources unless
  // a test supplies others.
  static void SetLangTextReader(LangTextReader reader);

 protected:
  // Construction of the dialogs: design, font of the form's language,
  // translation, drag-to-move.
  void Create(bool with_dfm, bool mouse_down_to_move_client);
  virtual void DoAfterFormTranslate() {}

  void CreateParams(TCreateParams& params) override;
  void CreateWindowHandle(const TCreateParams& params) override;
  bool WndProc(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) override;

  TLanguage FLang = TLanguage::Lang_EN;
  std::u16string FVer;

 private:
  bool mouse_down_to_move_client_ = false;
  // Panels that got the drag handler here.
  std::vector<TControl*> drag_panels_;
};

// The major version of the running Windows.
int WindowsMajorVersion();

}  // namespace installer

#endif  // UI_COMM_LANG_FORM_WIN_H_
