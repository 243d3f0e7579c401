#include "ui/dest_rect.h"

#include <algorithm>

namespace installer {

TRect CalcDestRect(int picture_w,
                   int picture_h,
                   int client_w,
                   int client_h,
                   bool stretch,
                   bool proportional) {
  int w = picture_w;
  int h = picture_h;
  const int cw = client_w;
  const int ch = client_h;
  if (stretch || (proportional && (w > cw || h > ch))) {
    if (proportional && w > 0 && h > 0) {
      const double aspect = double(w) / h;
      if (w > h) {
        w = cw;
        h = int(cw / aspect);
        if (h > ch) {
          h = ch;
          w = int(ch * aspect);
        }
      } else {
        h = ch;
        w = int(ch * aspect);
        if (w > cw) {
          w = cw;
          h = int(cw / aspect);
        }
      }
    } else {
      w = cw;
      h = ch;
    }
  }
  // C++ division truncates towards zero, as the placement rules expect.
  const int dx = (cw - w) / 2;
  const int dy = (ch - h) / 2;
  return TRect{dx, dy, dx + w, dy + h};
}

CaptionPlacement PlaceCaption(int button_w, int button_h, int text_w, int text_h, int icon_width) {
  CaptionPlacement place;
  place.top = (button_h - text_h) / 2;
  place.left = (button_w - text_w) / 2;
  if (icon_width > 0)
    place.left = std::max(place.left, icon_width + 16);
  return place;
}

int SmallIconTop(int picture_h, int icon_h) {
  return std::max(0, (picture_h - icon_h) / 2 + 1);
}

}  // namespace installer
