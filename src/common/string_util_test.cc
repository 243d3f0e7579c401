#include "common/string_util.h"

#include <gtest/gtest.h>

#include "common/error.h"

namespace installer {
namespace {

TEST(StrDropRightTest, Table) {
  struct Case {
    const char16_t* s;
    int count;
    const char16_t* expected;
  } cases[] = {
      {u"setup.exe", 4, u"setup"}, {u"ab", 4, u""}, {u"abc", 0, u"abc"},
      {u"abc", -2, u"abc"},        {u"abc", 3, u""}, {u"", 1, u""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StrDropRight(c.s, c.count), c.expected) << "count " << c.count;
  }
}

TEST(StrReplaceAllTest, Table) {
  struct Case {
    const char16_t* s;
    const char16_t* old_pattern;
    const char16_t* new_pattern;
    bool case_sensitive;
    const char16_t* expected;
  } cases[] = {
      {u"%APPDATA%\\x", u"%appdata%", u"C:\\R", false, u"C:\\R\\x"},
      {u"%APPDATA%\\x", u"%appdata%", u"C:\\R", true, u"%APPDATA%\\x"},
      {u"aaa", u"aa", u"b", true, u"ba"},
      {u"a(1)b(1)", u"(1)", u"", false, u"ab"},
      {u"abc", u"", u"x", true, u"abc"},
      {u"abc", u"", u"x", false, u"abc"},
      // Inserted text is never scanned again.
      {u"ab", u"a", u"aa", true, u"aab"},
      // Untouched parts keep their case.
      {u"MixED mixed", u"MIXED", u"-", false, u"- -"},
      {u"Keep Case x", u"X", u"Y", false, u"Keep Case Y"},
      {u"", u"a", u"b", false, u""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StrReplaceAll(c.s, c.old_pattern, c.new_pattern, c.case_sensitive), c.expected);
  }
}

TEST(StrBetweenTest, Table) {
  struct Case {
    const char16_t* s;
    const char16_t* start;
    const char16_t* end;
    const char16_t* expected;
  } cases[] = {
      {u"a-k12_b.exe", u"-k", u"_", u"12"},
      // The end mark occurs only before the start mark: the whole remainder.
      {u"x_y-k12.exe", u"-k", u"_", u"12.exe"},
      {u"ab", u"-k", u"_", u""},
      {u"a-kb", u"-k", u"_", u""},  // no end mark anywhere
      {u"a_b", u"-k", u"_", u""},   // no start mark
      {u"-k_", u"-k", u"_", u""},
      {u"a-k1-k2_x_y", u"-k", u"_", u"1-k2"},
      {u"abc", u"", u"c", u""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StrBetween(c.s, c.start, c.end), c.expected);
  }
}

TEST(StrLastPosTest, Table) {
  struct Case {
    const char16_t* sub;
    const char16_t* s;
    int expected;
  } cases[] = {
      {u"_", u"a_b_c", 4}, {u"", u"abc", 0},   {u"a", u"", 0},     {u"aaa", u"aaaa", 2},
      {u"x", u"abc", 0},   {u"abc", u"abc", 1}, {u"abcd", u"abc", 0}, {u"(", u"a(1)(2)", 5},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StrLastPos(c.sub, c.s), c.expected);
  }
}

TEST(StrLastCharTest, LastCodeUnit) {
  EXPECT_EQ(StrLastChar(u"C:\\dir\\"), u"\\");
  EXPECT_EQ(StrLastChar(u"x"), u"x");
  EXPECT_EQ(StrLastChar(u""), u"");
}

TEST(StrSplitTest, Table) {
  using List = std::vector<std::u16string>;
  struct Case {
    const char16_t* s;
    List expected;
  } cases[] = {
      {u"a||b|", {u"a", u"", u"b", u""}},
      {u"x", {u"x"}},
      {u"x|", {u"x", u""}},
      {u"*.a|.b", {u".a", u".b"}},
      {u"|", {u"", u""}},
      {u"*", {u""}},
  };
  for (const Case& c : cases) {
    List list = {u"old"};
    StrSplit(list, c.s, u'|');
    EXPECT_EQ(list, c.expected);
  }
}

TEST(StrSplitTest, EmptyTextLeavesListAlone) {
  std::vector<std::u16string> list = {u"kept", u"too"};
  StrSplit(list, u"", u'|');
  EXPECT_EQ(list, (std::vector<std::u16string>{u"kept", u"too"}));
}

TEST(StrContainsTest, Table) {
  EXPECT_FALSE(StrContains(u"", u"abc"));
  EXPECT_FALSE(StrContains(u"K", u"-k"));
  EXPECT_TRUE(StrContains(u"-k", u"a-k1"));
  EXPECT_FALSE(StrContains(u"abc", u""));
}

TEST(RaiseErrorTest, CarriesMessage) {
  try {
    RaiseError(u"curr version=null");
    FAIL() << "RaiseError returned";
  } catch (const Exception& e) {
    EXPECT_EQ(e.message(), u"curr version=null");
    EXPECT_STREQ(e.what(), "curr version=null");
  }
}

}  // namespace
}  // namespace installer
