// Where a captioned button draws its picture, and where its icon and caption go.
#ifndef UI_DEST_RECT_H_
#define UI_DEST_RECT_H_

namespace installer {

struct TRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  int width() const { return right - left; }
  int height() const { return bottom - top; }
  bool operator==(const TRect& o) const {
    return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
  }
};

// The rectangle a picture of picture_w x picture_h takes in a client area of
// client_w x client_h: scaled when stretching (keeping its aspect when
// proportional), shrunk to fit when only proportional, always centred. A
// larger picture that is neither is centred and cut off by the client edges.
TRect CalcDestRect(int picture_w,
                   int picture_h,
                   int client_w,
                   int client_h,
                   bool stretch,
                   bool proportional);

struct CaptionPlacement {
  int left = 0;
  int top = 0;
};

// The caption's top-left corner: centred in the button, but right of a small
// icon (icon_width > 0) with 16 pixels to spare.
CaptionPlacement PlaceCaption(int button_w, int button_h, int text_w, int text_h, int icon_width);

// The small icon's top edge, centred on the current picture's height.
int SmallIconTop(int picture_h, int icon_h);
constexpr int kSmallIconLeft = 10;

}  // namespace installer

#endif  // UI_DEST_RECT_H_
