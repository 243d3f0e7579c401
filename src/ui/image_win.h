// The picture control: draws its picture at the top left or stretched over
// its area, with the picture's alpha.
#ifndef UI_IMAGE_WIN_H_
#define UI_IMAGE_WIN_H_

#include "ui/control_win.h"

namespace installer {

class TImage : public TControl {
 public:
  TImage(TForm* form, TControl* parent) : TImage(form, parent, u"TImage") {}

  const TPicture& Picture() const { return picture_; }
  // Takes a copy; with AutoSize on the control takes the picture's size.
  virtual void SetPicture(const TPicture& picture);
  bool Stretch() const { return stretch_; }
  void SetStretch(bool stretch);
  bool AutoSize() const { return auto_size_; }
  void SetAutoSize(bool auto_size);
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool transparent);

  void Paint(HDC dc, Gdiplus::Graphics& graphics, const RECT& bounds) override;

 protected:
  TImage(TForm* form, TControl* parent, std::u16string class_name);
  // Shows a copy of the picture and repaints the control.
  void ShowPicture(const TPicture& picture);

 private:
  TPicture picture_;
  bool stretch_ = false;
  bool auto_size_ = false;
  bool transparent_ = false;
};

}  // namespace installer

#endif  // UI_IMAGE_WIN_H_
