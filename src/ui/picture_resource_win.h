// Pictures from the executable's PNG resources of type "file".
#ifndef UI_PICTURE_RESOURCE_WIN_H_
#define UI_PICTURE_RESOURCE_WIN_H_

#include <string>

#include "ui/picture_win.h"

namespace installer {

// Raises installer::Exception when the resource is missing or no PNG.
TPicture LoadPictureResource(const std::u16string& name);
// An empty picture when the resource is missing or unreadable.
TPicture LoadPictureResourceIfAny(const std::u16string& name);
// A picture of one colour, for border lines drawn stretched.
TPicture SolidPicture(uint8_t red, uint8_t green, uint8_t blue);

}  // namespace installer

#endif  // UI_PICTURE_RESOURCE_WIN_H_
