// What the three message dialogs share: their font, their button styles and
// their design helpers.
#ifndef UI_DIALOG_STYLE_WIN_H_
#define UI_DIALOG_STYLE_WIN_H_

#include "ui/comm_lang_form_win.h"
#include "ui/image_win.h"
#include "ui/img_btn_ex_win.h"
#include "ui/label_win.h"
#include "ui/text_image_button_win.h"

namespace installer {

// "微软雅黑"
inline const char16_t kDialogFontName[] = u"\u5fae\u8f6f\u96c5\u9ed1";
constexpr TColor kCaptionGrey = RGB(58, 58, 58);
constexpr TColor kBorderLine = RGB(204, 204, 204);

enum class DialogButtonStyle {
  kHighlighted,  // filled blue, white caption
  kPlain,        // white with a blue border, black caption
};

// Loads the style's normal, hover and down pictures into the button.
void LoadButtonStyle(TTextImageButton* button, DialogButtonStyle style);

TFont DialogFont(int pixel_height, TColor color);

// Design helpers: a control at a place, with a size.
TLabel* AddDialogLabel(TForm* form,
                       const std::u16string& name,
                       int left,
                       int top,
                       const std::u16string& caption,
                       int pixel_height,
                       TColor color);
TTextImageButton* AddDialogButton(TForm* form,
                                  const std::u16string& name,
                                  int left,
                                  int top,
                                  const std::u16string& caption,
                                  int pixel_height,
                                  TColor color);
TImage* AddBorderLine(TForm* form,
                      const std::u16string& name,
                      int left,
                      int top,
                      int width,
                      int height);

}  // namespace installer

#endif  // UI_DIALOG_STYLE_WIN_H_
