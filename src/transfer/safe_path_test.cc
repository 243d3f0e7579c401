#include "transfer/safe_path.h"

#include <gtest/gtest.h>

namespace installer {
namespace {

struct NameCase {
  const char16_t* name;
  std::vector<std::u16string> components;  // empty: refused
};

class SafeRelativePathTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(SafeRelativePathTest, SplitsOrRefuses) {
  const auto result = SafeRelativePath(GetParam().name);
  if (GetParam().components.empty()) {
    EXPECT_FALSE(result.has_value());
  } else {
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(*result, GetParam().components);
  }
}

INSTANTIATE_TEST_SUITE_P(Names,
                         SafeRelativePathTest,
                         ::testing::Values(
                             // Accepted, with either separator; "." and empty segments vanish.
                             NameCase{u"a.txt", {u"a.txt"}},
                             NameCase{u"dir/sub/file.txt", {u"dir", u"sub", u"file.txt"}},
                             NameCase{u"dir\\sub\\file.txt", {u"dir", u"sub", u"file.txt"}},
                             NameCase{u"dir/", {u"dir"}},
                             NameCase{u"./a//b", {u"a", u"b"}},
                             NameCase{u"..name/x..y", {u"..name", u"x..y"}},
                             NameCase{u"\u4e2d\u6587/\u6587\u4ef6.txt",
                                      {u"\u4e2d\u6587", u"\u6587\u4ef6.txt"}},
                             NameCase{u"console.txt", {u"console.txt"}},
                             NameCase{u"com10", {u"com10"}},
                             // Parent references in every disguise.
                             NameCase{u"..", {}},
                             NameCase{u"../a", {}},
                             NameCase{u"..\\a", {}},
                             NameCase{u"a/../../b", {}},
                             NameCase{u"a\\..\\..\\b", {}},
                             NameCase{u"a/../b", {}},
                             NameCase{u".. /a", {}},
                             NameCase{u"../", {}},
                             NameCase{u"...", {}},
                             NameCase{u"a/. ./b", {}},
                             // Roots, drives, UNC and device paths.
                             NameCase{u"/etc/passwd", {}},
                             NameCase{u"\\windows\\x", {}},
                             NameCase{u"C:/x", {}},
                             NameCase{u"c:x", {}},
                             NameCase{u"\\\\server\\share\\x", {}},
                             NameCase{u"//server/share/x", {}},
                             NameCase{u"\\\\?\\C:\\x", {}},
                             // Streams, wildcards, control characters.
                             NameCase{u"file.txt:stream", {}},
                             NameCase{u"a?b", {}},
                             NameCase{u"a\tb", {}},
                             // Device names, with an extension, in any case, trailing blanks.
                             NameCase{u"CON", {}},
                             NameCase{u"dir/nul.txt", {}},
                             NameCase{u"Aux .log", {}},
                             NameCase{u"lpt1", {}},
                             NameCase{u"COM9.x", {}},
                             NameCase{u"com\u00b9", {}},
                             NameCase{u"conout$", {}},
                             // Nothing at all.
                             NameCase{u"", {}},
                             NameCase{u"./", {}}));

TEST(JoinUnderTest, UsesThePlatformSeparatorAndDropsTrailingOnes) {
  const std::vector<std::u16string> parts = {u"a", u"b", u"c.txt"};
#ifdef _WIN32
  EXPECT_EQ(JoinUnder(u"C:\\dest\\", parts, 3), u"C:\\dest\\a\\b\\c.txt");
  EXPECT_EQ(JoinUnder(u"C:\\dest", parts, 1), u"C:\\dest\\a");
#else
  EXPECT_EQ(JoinUnder(u"/dest/", parts, 3), u"/dest/a/b/c.txt");
  EXPECT_EQ(JoinUnder(u"/dest", parts, 1), u"/dest/a");
#endif
}

}  // namespace
}  // namespace installer
