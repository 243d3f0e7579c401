#include "server/device_code.h"

#include <set>
#include <string>

#include "gtest/gtest.h"

namespace installer {
namespace {

TEST(DeviceCodeTextTest, MD5HexMatchesTheReferenceDigests) {
  struct Case {
    const char* text;
    const char* digest;
  } cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MD5Hex(c.text), c.digest) << c.text;
}

TEST(DeviceCodeTextTest, CodeIsTheGuidDigitsAndTwoDigitsOfTheTextFormsDigest) {
  EXPECT_EQ(DeviceCodeFromGuidText(u"{F0E1D2C3-B4A5-9687-7869-5A4B3C2D1E0F}"),
            u"F0E1D2C3B4A5968778695A4B3C2D1E0F6c");
  // The digest is over the braces and dashes too, not over the bare digits.
  EXPECT_EQ(DeviceCodeFromGuidText(u"{00000000-0000-0000-0000-000000000000}").substr(0, 32),
            std::u16string(32, u'0'));
}

bool IsDeviceCode(const std::u16string& code) {
  if (code.size() != 34)
    return false;
  for (size_t i = 0; i < code.size(); ++i) {
    const char16_t c = code[i];
    const bool digit = c >= u'0' && c <= u'9';
    const bool letter = i < 32 ? (c >= u'A' && c <= u'F') : (c >= u'a' && c <= u'f');
    if (!digit && !letter)
      return false;
  }
  return true;
}

TEST(DeviceCodeTextTest, NewCodesHaveTheFormAndDiffer) {
  std::set<std::u16string> seen;
  for (int i = 0; i < 50; ++i) {
    const std::u16string code = NewGUIDCode();
    ASSERT_TRUE(IsDeviceCode(code)) << std::string(code.begin(), code.end());
    // The check digits belong to the GUID's braced upper-case text form.
    const std::u16string text = u"{" + code.substr(0, 8) + u"-" + code.substr(8, 4) + u"-" +
                                code.substr(12, 4) + u"-" + code.substr(16, 4) + u"-" +
                                code.substr(20, 12) + u"}";
    EXPECT_EQ(DeviceCodeFromGuidText(text), code);
    seen.insert(code);
  }
  EXPECT_EQ(seen.size(), 50u);
}

}  // namespace
}  // namespace installer
