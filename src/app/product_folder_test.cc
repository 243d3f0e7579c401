#include "app/product_folder.h"

#include <string>

#include "common/text.h"
#include "gtest/gtest.h"

namespace installer {
namespace {

struct Case {
  const char* name;
  std::string bytes;
  const char* reason;  // a part of the expected reason; null when accepted
};

void ExpectCases(BrandingKind kind, const Case* cases, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    const Case& c = cases[i];
    const std::string reason = Utf16ToUtf8(CheckBrandingFile(kind, c.bytes));
    if (!c.reason) {
      EXPECT_EQ(reason, "") << c.name;
    } else {
      EXPECT_NE(reason.find(c.reason), std::string::npos) << c.name << ": '" << reason << "'";
      EXPECT_EQ(reason.find('\n'), std::string::npos) << c.name;
    }
  }
}

TEST(ProductFolderTest, ConfigurationMustNameTheProduct) {
  const Case kCases[] = {
      {"plain", R"({"SoftId":"DemoApp","Title":"x"})", nullptr},
      {"byte-order mark", "\xEF\xBB\xBF{\"SoftId\":\"DemoApp\"}", nullptr},
      {"chinese id", "{\"SoftId\":\"\xE6\xBC\x94\xE7\xA4\xBA\"}", nullptr},
      {"id with dots and blanks", R"({"SoftId":"Demo App 1.0"})", nullptr},
      {"empty file", "", "empty file"},
      {"not json", "SoftId=DemoApp", "not valid JSON"},
      {"cut off", R"({"SoftId":"DemoApp")", "not valid JSON"},
      {"trailing text", R"({"SoftId":"DemoApp"} x)", "not valid JSON"},
      {"invalid utf-8", "{\"SoftId\":\"\xFF\"}", "not valid JSON"},
      {"array", R"([{"SoftId":"DemoApp"}])", "not a JSON object"},
      {"string", R"("DemoApp")", "not a JSON object"},
      {"no id", R"({"Title":"DemoApp"})", "no \"SoftId\""},
      {"id in other case", R"({"softid":"DemoApp"})", "no \"SoftId\""},
      {"empty id", R"({"SoftId":""})", "\"SoftId\" is empty"},
      {"number id", R"({"SoftId":12})", "not a text"},
      {"null id", R"({"SoftId":null})", "not a text"},
      {"backslash", R"({"SoftId":"..\\..\\Windows"})", "cannot be in a file name"},
      {"slash", R"({"SoftId":"a/b"})", "cannot be in a file name"},
      {"colon", R"({"SoftId":"C:x"})", "cannot be in a file name"},
      {"control character", R"({"SoftId":"a\tb"})", "cannot be in a file name"},
  };
  ExpectCases(BrandingKind::kConfiguration, kCases, std::size(kCases));
}

TEST(ProductFolderTest, PicturesMustBePng) {
  const Case kCases[] = {
      {"png", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), nullptr},
      {"empty", "", "empty file"},
      {"gif", "GIF89a......", "not a PNG"},
      {"png without its line-end check", "\x89PNG\n\n\x1a\n", "not a PNG"},
  };
  ExpectCases(BrandingKind::kPicture, kCases, std::size(kCases));
}

TEST(ProductFolderTest, PackageMustBeZipWithEntries) {
  const Case kCases[] = {
      {"zip", std::string("PK\x03\x04\x14\0\0\0", 8), nullptr},
      {"empty", "", "empty file"},
      {"archive without entries", std::string("PK\x05\x06", 4) + std::string(18, '\0'),
       "not a ZIP"},
      {"other file", "MZ\x90\0", "not a ZIP"},
  };
  ExpectCases(BrandingKind::kPackage, kCases, std::size(kCases));
}

TEST(ProductFolderTest, EveryResourceNameIsUniqueAndConfigurationComesFirst) {
  ASSERT_EQ(kBrandingFiles[0].kind, BrandingKind::kConfiguration);
  for (size_t i = 0; i < std::size(kBrandingFiles); ++i) {
    for (size_t j = i + 1; j < std::size(kBrandingFiles); ++j)
      EXPECT_NE(kBrandingFiles[i].resource_name, kBrandingFiles[j].resource_name);
  }
}

}  // namespace
}  // namespace installer
