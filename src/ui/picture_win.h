// A PNG picture held as straight RGBA pixels and drawn through GDI+. Copies
// share the pixels, which never change once made.
#ifndef UI_PICTURE_WIN_H_
#define UI_PICTURE_WIN_H_

// clang-format off
#include <windows.h>
// GDI+ needs min/max and the COM basics in scope, in this order.
#include <algorithm>
using std::max;
using std::min;
#include <objidl.h>
#include <gdiplus.h>
// clang-format on

#include <memory>
#include <string>

#include "ui/strip_frames.h"

namespace installer {

class TPicture {
 public:
  TPicture() = default;

  // Decodes PNG bytes; false (and the picture unchanged) when they are not a
  // readable PNG.
  bool LoadFromPng(const std::string& png);
  // A picture of these pixels; its colour type is RGBA.
  static TPicture FromRgba(const RgbaImage& image);

  bool Empty() const { return !data_; }
  int Width() const;
  int Height() const;
  // The PNG colour type the picture came from (6 for pictures made here).
  int ColourType() const;
  const RgbaImage& Pixels() const;

  // Draws the picture scaled into the rectangle, blending its alpha.
  void Draw(Gdiplus::Graphics& graphics, int x, int y, int width, int height) const;

 private:
  struct Data;
  static std::shared_ptr<const Data> MakeData(RgbaImage rgba, int colour_type);
  std::shared_ptr<const Data> data_;
};

// Starts GDI+ for the lifetime of the object.
class GdiplusSession {
 public:
  GdiplusSession();
  ~GdiplusSession();
  GdiplusSession(const GdiplusSession&) = delete;
  GdiplusSession& operator=(const GdiplusSession&) = delete;
  bool ok() const { return token_ != 0; }

 private:
  ULONG_PTR token_ = 0;
};

}  // namespace installer

#endif  // UI_PICTURE_WIN_H_
