#include "ui/picture_resource_win.h"

#include "common/error.h"
#include "winsys/resources.h"

namespace installer {

constexpr char16_t kPictureType[] = u"file";

TPicture LoadPictureResource(const std::u16string& name) {
  TPicture picture;
  if (!picture.LoadFromPng(LoadResourcePicture(name, kPictureType))) {
    throw Exception(u"The picture resource " + name + u" cannot be read");
  }
  return picture;
}

TPicture LoadPictureResourceIfAny(const std::u16string& name) {
  if (!ResourceExists(name, kPictureType))
    return TPicture();
  try {
    return LoadPictureResource(name);
  } catch (const Exception&) {
    return TPicture();
  }
}

TPicture SolidPicture(uint8_t red, uint8_t green, uint8_t blue) {
  RgbaImage pixel = MakeRgbaImage(1, 1);
  pixel.pixels = {red, green, blue, 0xFF};
  return TPicture::FromRgba(pixel);
}

}  // namespace installer
