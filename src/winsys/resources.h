// Resources of the running executable: the embedded configuration, the branding
// pictures and the optional embedded package. Names and types are matched
// without regard to case, as Windows does ("configfile"/"file" finds
// CONFIGFILE/FILE).
#ifndef WINSYS_RESOURCES_H_
#define WINSYS_RESOURCES_H_

#include <string>
#include <string_view>

namespace installer {

// True when the executable holds a resource of that name and type. Never raises.
bool ResourceExists(const std::u16string& name, const std::u16string& type);

// The raw bytes of a resource. Raises installer::Exception when it is missing.
std::string LoadResourceBytes(const std::u16string& name, const std::u16string& type);

// The resource decoded as UTF-8, a leading byte-order mark dropped, and every
// line (the last included) ended with CR LF. Raises when the resource is missing.
std::u16string LoadResourceText(const std::u16string& name, const std::u16string& type);

// The PNG bytes of a picture resource, for the window framework's picture
// types, which decode PNG. Raises when the resource is missing or is not a PNG.
// The two names serve the picture control and the free picture object alike.
std::string LoadResourceImage(const std::u16string& name, const std::u16string& type);
std::string LoadResourcePicture(const std::u16string& name, const std::u16string& type);

// Writes the resource's bytes to file_name (replacing it) and answers whether
// the file exists afterwards. Raises when the resource is missing or the file
// cannot be written.
bool ExtractResourceToFile(const std::u16string& name,
                           const std::u16string& type,
                           const std::u16string& file_name);

// Decodes UTF-8 bytes into text whose lines all end with CR LF: a leading BOM is
// dropped and lines are split at CR LF, CR or LF. Empty bytes give empty text.
std::u16string NormalizeTextLines(std::string_view utf8);

}  // namespace installer

#endif  // WINSYS_RESOURCES_H_
