#include "ui/strip_frames.h"

namespace installer {

int PngColourType(std::string_view png) {
  // Signature (8), IHDR length and type (8), width and height (8), bit depth (1).
  static constexpr char kSignature[] = "\x89PNG\r\n\x1a\n";
  if (png.size() < 26 || png.substr(0, 8) != std::string_view(kSignature, 8) ||
      png.substr(12, 4) != "IHDR") {
    return -1;
  }
  return static_cast<uint8_t>(png[25]);
}

RgbaImage MakeRgbaImage(int width, int height) {
  RgbaImage image;
  image.width = width;
  image.height = height;
  image.pixels.assign(size_t(width) * height * 4, 0);
  image.has_alpha = true;
  return image;
}

static bool HasAlphaColourType(int colour_type) {
  return colour_type == kPngPalette || colour_type == kPngGreyAlpha || colour_type == kPngRgba;
}

bool ImgBtnCopiesAlpha(TAlphaType alpha, int colour_type) {
  switch (alpha) {
    case TAlphaType::atAlpha:
      return true;
    case TAlphaType::atAuto:
      return HasAlphaColourType(colour_type);
    case TAlphaType::atNoAlpha:
      return false;
  }
  return false;
}

bool TextButtonCopiesAlpha(TAlphaType alpha, int colour_type) {
  switch (alpha) {
    case TAlphaType::atAlpha:
      return true;
    case TAlphaType::atAuto:
      return false;
    case TAlphaType::atNoAlpha:
      return HasAlphaColourType(colour_type);
  }
  return false;
}

std::vector<RgbaImage> SplitStrip(const RgbaImage& strip, int count, bool copy_alpha) {
  std::vector<RgbaImage> frames;
  if (strip.empty() || count < 1)
    return frames;
  const int frame_width = strip.width / count;
  const bool take_alpha = copy_alpha && strip.has_alpha;
  for (int i = 0; i < count; ++i) {
    RgbaImage frame = MakeRgbaImage(frame_width, strip.height);
    for (int y = 0; y < strip.height; ++y) {
      for (int x = 0; x < frame_width; ++x) {
        const uint8_t* from = strip.at(i * frame_width + x, y);
        uint8_t* to = frame.at(x, y);
        to[0] = from[0];
        to[1] = from[1];
        to[2] = from[2];
        // A frame that takes no alpha from its strip is shown opaque: left at
        // the blank frame's alpha 0 it would not show at all.
        to[3] = take_alpha ? from[3] : 0xFF;
      }
    }
    frames.push_back(std::move(frame));
  }
  return frames;
}

}  // namespace installer
