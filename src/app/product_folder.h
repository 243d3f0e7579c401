// A product folder: what a publisher hands to the brand tool to make a branded
// installer. Each known file becomes a resource of type "file" in the copy of
// the installer; the checks here refuse a file that the installer would fail
// on at start-up, so that a bad product folder never ships.
#ifndef APP_PRODUCT_FOLDER_H_
#define APP_PRODUCT_FOLDER_H_

#include <string>
#include <string_view>

namespace installer {

enum class BrandingKind {
  kConfiguration,  // required, a JSON object naming the product
  kPicture,        // optional, PNG; the installer keeps its built-in one when absent
  kPackage,        // optional, ZIP; without it the installer downloads the package
};

struct BrandingFile {
  std::u16string_view file_name;      // in the product folder
  std::u16string_view resource_name;  // of type "file" in the installer
  BrandingKind kind;
};

inline constexpr std::u16string_view kFileResourceType = u"file";

inline constexpr BrandingFile kBrandingFiles[] = {
    {u"config.json", u"configfile", BrandingKind::kConfiguration},
    {u"bgpic.png", u"bgpic", BrandingKind::kPicture},
    {u"logo.png", u"logo", BrandingKind::kPicture},
    {u"minilogo.png", u"minilogo", BrandingKind::kPicture},
    {u"btninst01.png", u"btninst01", BrandingKind::kPicture},
    {u"btninst02.png", u"btninst02", BrandingKind::kPicture},
    {u"btninst03.png", u"btninst03", BrandingKind::kPicture},
    {u"package.zip", u"zipfile", BrandingKind::kPackage},
};

// Empty text when the bytes may be embedded as a file of that kind; otherwise
// the reason, one line, without the file's name.
std::u16string CheckBrandingFile(BrandingKind kind, std::string_view bytes);

// The configuration must be a JSON object whose "SoftId" is a non-empty string
// that can name a file and a registry key, since the installer uses it as both.
std::u16string CheckProductConfig(std::string_view utf8_json);

}  // namespace installer

#endif  // APP_PRODUCT_FOLDER_H_
