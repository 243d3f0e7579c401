#include "app/product_folder.h"

#include "common/text.h"
#include "nlohmann/json.hpp"

namespace installer {
namespace {

// The largest resource the resource-update calls and a 32-bit loader handle.
constexpr size_t kMaxResourceSize = 0x7FFFFFFF;

bool FitsFileAndKeyName(std::u16string_view name) {
  for (char16_t c : name) {
    if (c < 0x20 || std::u16string_view(u"\\/:*?\"<>|").find(c) != std::u16string_view::npos)
      return false;
  }
  return true;
}

std::u16string CheckPicture(std::string_view bytes) {
  constexpr std::string_view kPngSignature("\x89PNG\r\n\x1a\n", 8);
  if (bytes.substr(0, kPngSignature.size()) != kPngSignature)
    return u"not a PNG picture";
  return {};
}

std::u16string CheckPackage(std::string_view bytes) {
  // A package starts with its first entry's local header; an archive without
  // entries could not install anything.
  if (bytes.substr(0, 4) != std::string_view("PK\x03\x04", 4))
    return u"not a ZIP archive with entries";
  return {};
}

}  // namespace

std::u16string CheckProductConfig(std::string_view utf8_json) {
  const nlohmann::json config =
      nlohmann::json::parse(utf8_json, /*cb=*/nullptr, /*allow_exceptions=*/false);
  if (config.is_discarded())
    return u"not valid JSON";
  if (!config.is_object())
    return u"not a JSON object";
  const auto soft_id = config.find("SoftId");
  if (soft_id == config.end())
    return u"no \"SoftId\"";
  if (!soft_id->is_string())
    return u"\"SoftId\" is not a text";
  const std::u16string id = Utf8ToUtf16(soft_id->get<std::string>());
  if (id.empty())
    return u"\"SoftId\" is empty";
  if (!FitsFileAndKeyName(id))
    return u"\"SoftId\" holds a character that cannot be in a file name (\\ / : * ? \" < > |)";
  return {};
}

std::u16string CheckBrandingFile(BrandingKind kind, std::string_view bytes) {
  if (bytes.empty())
    return u"empty file";
  if (bytes.size() > kMaxResourceSize)
    return u"too large to embed";
  switch (kind) {
    case BrandingKind::kConfiguration:
      return CheckProductConfig(bytes);
    case BrandingKind::kPicture:
      return CheckPicture(bytes);
    case BrandingKind::kPackage:
      return CheckPackage(bytes);
  }
  return {};
}

}  // namespace installer
