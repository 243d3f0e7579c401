// The captioned picture button: a window-less control that draws its current
// state picture, an optional small icon and its caption.
#ifndef UI_TEXT_IMAGE_BUTTON_WIN_H_
#define UI_TEXT_IMAGE_BUTTON_WIN_H_

#include "ui/control_win.h"
#include "ui/dest_rect.h"
#include "ui/strip_frames.h"

namespace installer {

class TTextImageButton : public TControl {
 public:
  TTextImageButton(TForm* form, TControl* parent);

  // Each setter takes a copy and repaints at once; Bitmap also gives the
  // control the picture's size.
  void SetBitmap(const TPicture& picture);
  void SetBitmapOver(const TPicture& picture);
  void SetBitmapDown(const TPicture& picture);
  void SetBitmapDisabled(const TPicture& picture);
  void SetSmallIcon(const TPicture& picture);
  // Fills the normal, hover and down pictures in place, as loading into the
  // picture containers does: no resize beyond AutoSize and no repaint; the
  // normal picture shows from the next paint on.
  void LoadPictures(const TPicture& normal, const TPicture& over, const TPicture& down);
  void SetPicMultiStatus(const TPicture& strip);
  void SetPicSplitNum(int count) { split_num_ = count; }
  void SetPicAlpha(TAlphaType alpha) { alpha_ = alpha; }
  void SetDisableFontColor(TColor color) { disable_font_color_ = color; }
  bool DownStatus() const { return down_status_; }
  void SetDownStatus(bool on);
  void SetStretch(bool stretch);
  void SetProportional(bool proportional);
  void SetSpacing(int spacing);
  void SetAutoSize(bool auto_size);
  // With AutoSize the size asked for is the normal picture's; always true.
  bool CanAutoSize(int& width, int& height) const;
  TRect CalcDestRect() const;

  const TPicture& Bitmap() const { return bmp_; }
  const TPicture& BitmapOver() const { return m_over_; }
  const TPicture& BitmapDown() const { return m_down_; }
  const TPicture& BitmapDisabled() const { return bmp_disabled_; }
  const TPicture& ActualBitmap() const { return actual_; }

  TKeyEvent OnKeyDown;
  TKeyEvent OnKeyUp;

  void SetBounds(int left, int top, int width, int height) override;
  void Paint(HDC dc, Gdiplus::Graphics& graphics, const RECT& bounds) override;
  void MouseEnter() override;
  void MouseLeave() override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  void Click() override;
  void KeyMessage(UINT message, WPARAM key, LPARAM key_data) override;

 private:
  // A picture length at the form's scale.
  int Px(int pixels) const;
  void Show(const TPicture& picture);
  void PictureLayoutChanged();

  TPicture m_over_, m_down_, bmp_, bmp_disabled_;
  TPicture pic_multi_status_;
  int split_num_ = 4;
  TAlphaType alpha_ = TAlphaType::atNoAlpha;
  TPicture actual_;
  TPicture small_icon_;
  int spacing_ = 4;
  bool stretch_ = false;
  bool proportional_ = false;
  bool drawing_ = false;
  TColor disable_font_color_ = clBlack;
  bool down_status_ = false;
  bool auto_size_ = false;
  // The canvas brush: solid button face until a caption has been drawn, clear
  // from then on.
  bool brush_clear_ = false;
};

}  // namespace installer

#endif  // UI_TEXT_IMAGE_BUTTON_WIN_H_
