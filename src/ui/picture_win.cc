#include "ui/picture_win.h"

#include <shlwapi.h>

#include "winsys/scoped_generic.h"

namespace installer {
namespace {

struct ComReleaseTraits {
  using Type = IStream*;
  static Type Invalid() { return nullptr; }
  static bool IsValid(Type p) { return p != nullptr; }
  static void Close(Type p) { p->Release(); }
};
using UniqueStream = ScopedGeneric<ComReleaseTraits>;

}  // namespace

struct TPicture::Data {
  RgbaImage rgba;
  int colour_type = kPngRgba;
  // GDI+ reads the pixels in place, so the BGRA copy lives as long as the bitmap.
  std::vector<uint8_t> bgra;
  std::unique_ptr<Gdiplus::Bitmap> bitmap;
};

std::shared_ptr<const TPicture::Data> TPicture::MakeData(RgbaImage rgba, int colour_type) {
  auto data = std::make_shared<TPicture::Data>();
  data->rgba = std::move(rgba);
  data->colour_type = colour_type;
  data->bgra = data->rgba.pixels;
  for (size_t i = 0; i + 3 < data->bgra.size(); i += 4)
    std::swap(data->bgra[i], data->bgra[i + 2]);
  data->bitmap =
      std::make_unique<Gdiplus::Bitmap>(data->rgba.width, data->rgba.height, data->rgba.width * 4,
                                        PixelFormat32bppARGB, data->bgra.data());
  return data;
}

bool TPicture::LoadFromPng(const std::string& png) {
  const int colour_type = PngColourType(png);
  if (colour_type < 0)
    return false;
  UniqueStream stream(
      SHCreateMemStream(reinterpret_cast<const BYTE*>(png.data()), static_cast<UINT>(png.size())));
  if (!stream)
    return false;
  Gdiplus::Bitmap decoded(stream.get());
  if (decoded.GetLastStatus() != Gdiplus::Ok)
    return false;
  const int width = static_cast<int>(decoded.GetWidth());
  const int height = static_cast<int>(decoded.GetHeight());
  if (width <= 0 || height <= 0)
    return false;
  Gdiplus::Rect all(0, 0, width, height);
  Gdiplus::BitmapData locked{};
  if (decoded.LockBits(&all, Gdiplus::ImageLockModeRead, PixelFormat32bppARGB, &locked) !=
      Gdiplus::Ok) {
    return false;
  }
  RgbaImage rgba = MakeRgbaImage(width, height);
  // Grey+alpha and RGBA carry an alpha channel; a palette's transparency
  // entries are not one, and the strip rules treat it that way.
  rgba.has_alpha = colour_type == kPngGreyAlpha || colour_type == kPngRgba;
  for (int y = 0; y < height; ++y) {
    const uint8_t* row = static_cast<const uint8_t*>(locked.Scan0) + ptrdiff_t(y) * locked.Stride;
    for (int x = 0; x < width; ++x) {
      uint8_t* to = rgba.at(x, y);
      to[0] = row[x * 4 + 2];
      to[1] = row[x * 4 + 1];
      to[2] = row[x * 4 + 0];
      to[3] = row[x * 4 + 3];
    }
  }
  decoded.UnlockBits(&locked);
  data_ = MakeData(std::move(rgba), colour_type);
  return true;
}

TPicture TPicture::FromRgba(const RgbaImage& image) {
  TPicture picture;
  if (!image.empty())
    picture.data_ = MakeData(image, kPngRgba);
  return picture;
}

int TPicture::Width() const {
  return data_ ? data_->rgba.width : 0;
}
int TPicture::Height() const {
  return data_ ? data_->rgba.height : 0;
}
int TPicture::ColourType() const {
  return data_ ? data_->colour_type : -1;
}

const RgbaImage& TPicture::Pixels() const {
  static const RgbaImage kEmpty;
  return data_ ? data_->rgba : kEmpty;
}

void TPicture::Draw(Gdiplus::Graphics& graphics, int x, int y, int width, int height) const {
  if (!data_ || width <= 0 || height <= 0)
    return;
  if (width == Width() && height == Height()) {
    graphics.DrawImage(data_->bitmap.get(), x, y, width, height);
    return;
  }
  // Scaled pictures must not bleed their border pixels' neighbours in.
  Gdiplus::ImageAttributes attributes;
  attributes.SetWrapMode(Gdiplus::WrapModeTileFlipXY);
  graphics.DrawImage(data_->bitmap.get(), Gdiplus::Rect(x, y, width, height), 0, 0, Width(),
                     Height(), Gdiplus::UnitPixel, &attributes);
}

GdiplusSession::GdiplusSession() {
  Gdiplus::GdiplusStartupInput input;
  if (Gdiplus::GdiplusStartup(&token_, &input, nullptr) != Gdiplus::Ok)
    token_ = 0;
}

GdiplusSession::~GdiplusSession() {
  if (token_)
    Gdiplus::GdiplusShutdown(token_);
}

}  // namespace installer
