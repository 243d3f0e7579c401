#include "ui/text_image_button_win.h"

#include "ui/form_win.h"

namespace installer {

TTextImageButton::TTextImageButton(TForm* form, TControl* parent)
    : TControl(form, parent, u"TTextImageButton") {
  TControl::SetBounds(0, 0, 75, 25);
}

int TTextImageButton::Px(int pixels) const {
  return Form()->ScalePicture(pixels);
}

void TTextImageButton::Show(const TPicture& picture) {
  actual_ = picture;
  Repaint();
}

void TTextImageButton::SetBitmap(const TPicture& picture) {
  bmp_ = picture;
  actual_ = picture;
  TControl::SetBounds(Left(), Top(), Px(picture.Width()), Px(picture.Height()));
  Repaint();
}

void TTextImageButton::SetBitmapOver(const TPicture& picture) {
  m_over_ = picture;
  Repaint();
}

void TTextImageButton::SetBitmapDown(const TPicture& picture) {
  m_down_ = picture;
  Repaint();
}

void TTextImageButton::SetBitmapDisabled(const TPicture& picture) {
  bmp_disabled_ = picture;
  Repaint();
}

void TTextImageButton::SetSmallIcon(const TPicture& picture) {
  small_icon_ = picture;
  Repaint();
}

void TTextImageButton::LoadPictures(const TPicture& normal,
                                    const TPicture& over,
                                    const TPicture& down) {
  bmp_ = normal;
  m_over_ = over;
  m_down_ = down;
  actual_ = TPicture();
  SetBounds(Left(), Top(), Width(), Height());
  Invalidate();
}

void TTextImageButton::SetPicMultiStatus(const TPicture& strip) {
  pic_multi_status_ = strip;
  if (strip.Empty())
    return;
  const auto frames =
      SplitStrip(strip.Pixels(), split_num_, TextButtonCopiesAlpha(alpha_, strip.ColourType()));
  TPicture* targets[] = {&bmp_, &m_over_, &m_down_, &bmp_disabled_};
  for (size_t i = 0; i < frames.size() && i < 4; ++i)
    *targets[i] = TPicture::FromRgba(frames[i]);
  actual_ = bmp_;
  Invalidate();
}

void TTextImageButton::SetDownStatus(bool on) {
  down_status_ = on;
  actual_ = on ? m_down_ : bmp_;
  Repaint();
}

void TTextImageButton::SetStretch(bool stretch) {
  if (stretch == stretch_)
    return;
  stretch_ = stretch;
  PictureLayoutChanged();
}

void TTextImageButton::SetProportional(bool proportional) {
  proportional_ = proportional;
  PictureLayoutChanged();
}

void TTextImageButton::SetSpacing(int spacing) {
  spacing_ = spacing;
  Invalidate();
}

void TTextImageButton::SetAutoSize(bool auto_size) {
  auto_size_ = auto_size;
  SetBounds(Left(), Top(), Width(), Height());
}

bool TTextImageButton::CanAutoSize(int& width, int& height) const {
  if (bmp_.Width() > 0 && bmp_.Height() > 0) {
    width = Px(bmp_.Width());
    height = Px(bmp_.Height());
  }
  return true;
}

void TTextImageButton::SetBounds(int left, int top, int width, int height) {
  if (auto_size_)
    CanAutoSize(width, height);
  TControl::SetBounds(left, top, width, height);
}

void TTextImageButton::PictureLayoutChanged() {
  // Through the auto-size rule: an auto-sized button keeps its normal
  // picture's size even while a larger hover picture is current.
  if (auto_size_ && actual_.Width() > 0 && actual_.Height() > 0) {
    SetBounds(Left(), Top(), Px(actual_.Width()), Px(actual_.Height()));
  }
  // Pictures are drawn with their alpha into a double buffer, so no palette
  // realisation or opaque-control shortcut applies here.
  if (!drawing_)
    Invalidate();
}

TRect TTextImageButton::CalcDestRect() const {
  return installer::CalcDestRect(Px(actual_.Width()), Px(actual_.Height()), Width(), Height(),
                                 stretch_, proportional_);
}

void TTextImageButton::Paint(HDC dc, Gdiplus::Graphics& graphics, const RECT& bounds) {
  if (actual_.Empty())
    actual_ = bmp_;
  if (!brush_clear_) {
    HBRUSH face = CreateSolidBrush(ResolveColor(clBtnFace));
    FillRect(dc, &bounds, face);
    DeleteObject(face);
  }
  struct DrawingFlag {
    bool& flag;
    explicit DrawingFlag(bool& f) : flag(f) { flag = true; }
    ~DrawingFlag() { flag = false; }
  } drawing(drawing_);

  RECT area = bounds;
  if (Enabled() || bmp_disabled_.Empty()) {
    const TRect dest = CalcDestRect();
    const TPicture& picture = down_status_ ? m_down_ : actual_;
    picture.Draw(graphics, area.left + dest.left, area.top + dest.top, dest.width(), dest.height());
    if (!small_icon_.Empty()) {
      small_icon_.Draw(graphics, area.left + Px(kSmallIconLeft),
                       area.top + SmallIconTop(Px(actual_.Height()), Px(small_icon_.Height())),
                       Px(small_icon_.Width()), Px(small_icon_.Height()));
    }
  } else {
    TControl::SetBounds(Left(), Top(), Px(bmp_disabled_.Width()), Px(bmp_disabled_.Height()));
    area.right = area.left + Width();
    area.bottom = area.top + Height();
    bmp_disabled_.Draw(graphics, area.left, area.top, Width(), Height());
  }
  // GDI draws the caption; the pictures must be on the device first.
  graphics.Flush(Gdiplus::FlushIntentionSync);

  const TColor color = Enabled() ? Font().color : disable_font_color_;
  const SIZE text = MeasureText(dc, Font(), Caption());
  const CaptionPlacement place = PlaceCaption(Width(), Height(), text.cx, text.cy,
                                              small_icon_.Empty() ? 0 : Px(small_icon_.Width()));
  if (!Caption().empty()) {
    brush_clear_ = true;
    RECT rect{area.left + place.left, area.top + place.top, area.left + place.left + text.cx,
              area.top + place.top + text.cy};
    DrawTextIn(dc, Font(), color, Caption(), rect,
               DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOCLIP);
  }
}

// Handlers run before the picture changes, so they can still see the old one.
void TTextImageButton::MouseEnter() {
  if (!Enabled())
    return;
  if (OnMouseEnter)
    OnMouseEnter(this);
  if (!m_over_.Empty())
    Show(down_status_ ? m_down_ : m_over_);
}

void TTextImageButton::MouseLeave() {
  if (!Enabled())
    return;
  if (OnMouseLeave)
    OnMouseLeave(this);
  if (!bmp_.Empty())
    Show(down_status_ ? m_down_ : bmp_);
}

void TTextImageButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (!Enabled() || button != TMouseButton::mbLeft)
    return;
  if (OnMouseDown)
    OnMouseDown(this, button, shift, x, y);
  if (!m_down_.Empty())
    Show(m_down_);
}

void TTextImageButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  if (!Enabled() || button != TMouseButton::mbLeft)
    return;
  if (OnMouseUp)
    OnMouseUp(this, button, shift, x, y);
  if (!m_over_.Empty())
    Show(down_status_ ? m_down_ : m_over_);
}

void TTextImageButton::Click() {
  Repaint();
  if (Enabled() && OnClick)
    OnClick(this);
}

void TTextImageButton::KeyMessage(UINT message, WPARAM key, LPARAM key_data) {
  TShiftState shift = 0;
  if (GetKeyState(VK_SHIFT) < 0)
    shift |= MK_SHIFT;
  if (GetKeyState(VK_CONTROL) < 0)
    shift |= MK_CONTROL;
  if (key_data & (1 << 29))
    shift |= 0x10000;  // Alt held
  WORD code = static_cast<WORD>(key);
  if (message == WM_KEYDOWN && OnKeyDown)
    OnKeyDown(this, code, shift);
  if (message == WM_KEYUP && OnKeyUp)
    OnKeyUp(this, code, shift);
}

}  // namespace installer
