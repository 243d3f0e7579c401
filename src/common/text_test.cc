#include "common/text.h"

#include <gtest/gtest.h>

namespace installer {
namespace {

TEST(TextTest, Utf8RoundTrip) {
  const std::u16string text = u"安装 ok \U0001F600";
  EXPECT_EQ(Utf8ToUtf16(Utf16ToUtf8(text)), text);
  EXPECT_EQ(Utf16ToUtf8(u"检测"), "\xE6\xA3\x80\xE6\xB5\x8B");
}

TEST(TextTest, InvalidUtf8BecomesReplacement) {
  EXPECT_EQ(Utf8ToUtf16("a\xFF" "b"), u"a\uFFFDb");
  EXPECT_EQ(Utf8ToUtf16("\xE6\xA3"), u"\uFFFD");   // cut short
  EXPECT_EQ(Utf8ToUtf16("\xC0\xAF"), u"\uFFFD");   // overlong
  EXPECT_EQ(Utf8ToUtf16("\xED\xA0\x80"), u"\uFFFD");  // encoded surrogate
}

TEST(TextTest, AsciiSurvivesAnsiAndOem) {
  EXPECT_EQ(AnsiToUtf16(Utf16ToAnsi(u"C:\\Program Files\\x.exe")), u"C:\\Program Files\\x.exe");
  EXPECT_EQ(OemToUtf16("abc"), u"abc");
  EXPECT_TRUE(FitsAnsiCodePage(u"plain.txt"));
}

TEST(TextTest, UpperCase) {
  EXPECT_EQ(UpperCase(u"%appdata%"), u"%APPDATA%");
  EXPECT_EQ(AsciiUpperCase(u"app.exe é"), u"APP.EXE é");
}

}  // namespace
}  // namespace installer
