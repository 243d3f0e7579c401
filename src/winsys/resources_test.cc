#include "winsys/resources.h"

#include <windows.h>

#include <fstream>
#include <iterator>

#include "common/error.h"
#include "common/wide.h"
#include "gtest/gtest.h"
#include "winsys/testing/test_files.h"

namespace installer {
namespace {

TEST(ResourcesTest, ExistsMatchesNamesAndTypesWithoutCase) {
  struct Case {
    const char16_t* name;
    const char16_t* type;
    bool exists;
  } cases[] = {
      {u"bgpic", u"file", true},      {u"BGPIC", u"FILE", true},    {u"BgPic", u"File", true},
      {u"textbreaks", u"FILE", true}, {u"zipfile", u"file", false}, {u"bgpic", u"rcdata", false},
      {u"emptytext", u"file", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ResourceExists(c.name, c.type), c.exists) << Narrow(c.name) << "/" << Narrow(c.type);
  }
}

TEST(ResourcesTest, TextDropsBomAndEndsEveryLineWithCrLf) {
  EXPECT_EQ(LoadResourceText(u"TEXTBOM", u"file"), u"{\"Title\":\"\u4e2d\u6587\"}\r\nsecond\r\n");
  EXPECT_EQ(LoadResourceText(u"textbreaks", u"file"), u"one\r\ntwo\r\nthree\r\n\r\nfive\r\n");
  EXPECT_EQ(LoadResourceText(u"emptytext", u"file"), u"");
}

TEST(ResourcesTest, NormalizeTextLinesTable) {
  struct Case {
    const char* in;
    const char16_t* out;
  } cases[] = {
      {"", u""},
      {"\xEF\xBB\xBF", u""},
      {"a", u"a\r\n"},
      {"a\r\n", u"a\r\n"},
      {"a\n\r", u"a\r\n\r\n"},
      {"\r\n\r\n", u"\r\n\r\n"},
      {"a\r\rb", u"a\r\n\r\nb\r\n"},
      {"x\xEF\xBB\xBFy", u"x\ufeffy\r\n"},  // only a leading mark is dropped
  };
  for (const Case& c : cases)
    EXPECT_EQ(NormalizeTextLines(c.in), c.out) << c.in;
}

TEST(ResourcesTest, MissingResourceRaises) {
  EXPECT_THROW(LoadResourceText(u"zipfile", u"file"), Exception);
  EXPECT_THROW(LoadResourceImage(u"zipfile", u"file"), Exception);
  EXPECT_THROW(LoadResourcePicture(u"zipfile", u"file"), Exception);
  EXPECT_THROW(ExtractResourceToFile(u"zipfile", u"file", u"C:\\never.bin"), Exception);
  EXPECT_EQ(::GetFileAttributesW(L"C:\\never.bin"), INVALID_FILE_ATTRIBUTES);
}

TEST(ResourcesTest, PicturesArePngBytes) {
  const std::string png = LoadResourcePicture(u"bgpic", u"file");
  ASSERT_EQ(png.size(), 74u);
  EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
  EXPECT_EQ(LoadResourceImage(u"BGPIC", u"FILE"), png);
  EXPECT_THROW(LoadResourceImage(u"notpng", u"file"), Exception);
}

TEST(ResourcesTest, ExtractReplacesFileWithResourceBytes) {
  ScopedTempDir dir;
  const std::u16string path = dir.path() + u"\\bg.png";
  WriteFileBytes(path, std::string(500, 'x'));  // longer, so a stale tail would show
  ASSERT_TRUE(ExtractResourceToFile(u"bgpic", u"file", path));
  EXPECT_EQ(ReadFileBytes(path), LoadResourceBytes(u"bgpic", u"file"));

  EXPECT_THROW(ExtractResourceToFile(u"bgpic", u"file", dir.path() + u"\\no\\such\\dir\\x.png"),
               Exception);
}

}  // namespace
}  // namespace installer
