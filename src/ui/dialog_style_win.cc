#include "ui/dialog_style_win.h"

#include "ui/picture_resource_win.h"

namespace installer {

void LoadButtonStyle(TTextImageButton* button, DialogButtonStyle style) {
  const bool highlighted = style == DialogButtonStyle::kHighlighted;
  const std::u16string prefix = highlighted ? u"btn_msg_" : u"btn_empty_";
  // One at a time: when a resource is missing, the pictures before it stay
  // loaded and the error goes to the caller.
  button->LoadPictures(LoadPictureResource(prefix + u"normal"), button->BitmapOver(),
                       button->BitmapDown());
  button->LoadPictures(button->Bitmap(), LoadPictureResource(prefix + u"over"),
                       button->BitmapDown());
  button->LoadPictures(button->Bitmap(), button->BitmapOver(),
                       LoadPictureResource(prefix + u"down"));
}

TFont DialogFont(int pixel_height, TColor color) {
  TFont font;
  font.name = kDialogFontName;
  font.height = pixel_height;
  font.color = color;
  return font;
}

TLabel* AddDialogLabel(TForm* form,
                       const std::u16string& name,
                       int left,
                       int top,
                       const std::u16string& caption,
                       int pixel_height,
                       TColor color) {
  auto* label = form->Add<TLabel>(nullptr, name);
  label->SetTransparent(true);
  label->SetFont(DialogFont(pixel_height, color));
  label->SetBounds(left, top, label->Width(), label->Height());
  label->SetCaption(caption);
  return label;
}

TTextImageButton* AddDialogButton(TForm* form,
                                  const std::u16string& name,
                                  int left,
                                  int top,
                                  const std::u16string& caption,
                                  int pixel_height,
                                  TColor color) {
  auto* button = form->Add<TTextImageButton>(nullptr, name);
  button->SetBounds(left, top, 100, 30);
  button->SetAutoSize(true);
  button->SetPicSplitNum(3);
  button->SetDisableFontColor(clBlack);
  button->SetCursor(TCursor::crHandPoint);
  button->SetCaption(caption);
  button->SetFont(DialogFont(pixel_height, color));
  return button;
}

TImage* AddBorderLine(TForm* form,
                      const std::u16string& name,
                      int left,
                      int top,
                      int width,
                      int height) {
  auto* line = form->Add<TImage>(nullptr, name);
  line->SetBounds(left, top, width, height);
  line->SetStretch(true);
  line->SetPicture(
      SolidPicture(GetRValue(kBorderLine), GetGValue(kBorderLine), GetBValue(kBorderLine)));
  return line;
}

}  // namespace installer
