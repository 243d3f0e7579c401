// The picture-only button (every window's close button): four state pictures
// cut from a strip, and a second, alternative set of four.
#ifndef UI_IMG_BTN_EX_WIN_H_
#define UI_IMG_BTN_EX_WIN_H_

#include <functional>

#include "ui/image_win.h"
#include "ui/strip_frames.h"

namespace installer {

// The mouse message a handler receives (client coordinates, MK_* keys).
struct TWMMouse {
  UINT msg = 0;
  TShiftState keys = 0;
  int x = 0;
  int y = 0;
};
using TOnMouseEvent = std::function<void(const TWMMouse& message)>;

class TImgBtnEx : public TImage {
 public:
  TImgBtnEx(TForm* form, TControl* parent);

  void SetPicMultiStatus(const TPicture& strip);
  void SetPicNewStatus(const TPicture& strip);
  int PicSplitNum() const { return split_num_; }
  void SetPicSplitNum(int count) { split_num_ = count; }
  TAlphaType PicAlpha() const { return alpha_; }
  void SetPicAlpha(TAlphaType alpha) { alpha_ = alpha; }
  bool NewStatus() const { return new_status_; }
  void SetNewStatus(bool on);
  bool DownStatus() const { return down_status_; }
  void SetDownStatus(bool on);
  void SetEnabled(bool enabled) override;

  // State for tests and the forms.
  bool Entered() const { return entered_; }
  bool Down() const { return down_; }
  int ImgStatus() const { return img_status_; }
  const TPicture& NormalPicture(int set) const { return pic_[set]; }
  const TPicture& HoverPicture(int set) const { return pic_hover_[set]; }
  const TPicture& DownPicture(int set) const { return pic_down_[set]; }
  const TPicture& DisabledPicture(int set) const { return pic_disabled_[set]; }

  TOnMouseEvent OnMouseEnterMsg;
  TOnMouseEvent OnMouseLeaveMsg;
  TOnMouseEvent OnMouseDownMsg;
  TOnMouseEvent OnMouseUpMsg;

  void MouseEnter() override;
  void MouseLeave() override;
  void WmButtonDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void WmButtonUp(TMouseButton button, TShiftState shift, int x, int y) override;

 private:
  // Cuts the set's strip into its normal, hover, down and disabled pictures,
  // then shows the normal one.
  void LoadStatusFrames(int set);
  void EnsureFramesSplit();
  // Shows a picture unless it is empty.
  void ShowIfAny(const TPicture& picture);

  bool entered_ = false;
  bool down_ = false;
  TPicture pic_[2], pic_down_[2], pic_hover_[2], pic_disabled_[2];
  TPicture pic_multi_status_;
  int split_num_ = 4;
  TAlphaType alpha_ = TAlphaType::atAuto;
  TPicture pic_new_status_;
  bool new_status_ = false;
  bool down_status_ = false;
  int img_status_ = 0;
};

}  // namespace installer

#endif  // UI_IMG_BTN_EX_WIN_H_
