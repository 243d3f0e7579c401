// Cutting of a horizontal picture strip into equal state frames, on plain RGBA
// pixel buffers, and the rules for passing the strip's alpha channel on.
#ifndef UI_STRIP_FRAMES_H_
#define UI_STRIP_FRAMES_H_

#include <cstdint>
#include <string_view>
#include <vector>

namespace installer {

// How a button's picture strip passes its alpha channel into the frames.
enum class TAlphaType { atNoAlpha, atAlpha, atAuto };

// PNG colour types that matter here.
constexpr int kPngPalette = 3;
constexpr int kPngGreyAlpha = 4;
constexpr int kPngRgba = 6;

// The colour type byte of a PNG's header, or -1 when the bytes are no PNG.
int PngColourType(std::string_view png);

// 8-bit RGBA pixels, rows top-down, no padding.
struct RgbaImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;  // width * height * 4 bytes
  // The picture's source has an alpha channel (a palette PNG has none, even
  // with a transparency chunk).
  bool has_alpha = false;

  bool empty() const { return width <= 0 || height <= 0; }
  const uint8_t* at(int x, int y) const { return &pixels[(size_t(y) * width + x) * 4]; }
  uint8_t* at(int x, int y) { return &pixels[(size_t(y) * width + x) * 4]; }
};

RgbaImage MakeRgbaImage(int width, int height);

// Whether the alpha rule of the picture-only button copies the strip's alpha.
bool ImgBtnCopiesAlpha(TAlphaType alpha, int colour_type);
// The captioned button reads the same setting the other way round.
bool TextButtonCopiesAlpha(TAlphaType alpha, int colour_type);

// Cuts strip into `count` frames of width strip.width / count (the columns left
// over at the right are dropped). The colour is always copied; the alpha only
// when copy_alpha is set and the strip has an alpha channel, and otherwise the
// frame is opaque. An empty strip or a count below 1 gives no frames.
std::vector<RgbaImage> SplitStrip(const RgbaImage& strip, int count, bool copy_alpha);

}  // namespace installer

#endif  // UI_STRIP_FRAMES_H_
