#include "app/source_attribution.h"

#include <string>

#include "common/text.h"
#include "gtest/gtest.h"

namespace installer {
namespace {

TEST(SourceAttributionTest, SourceAndKeywordFromTheFileName) {
  struct Case {
    const char16_t* exe_name;
    const char16_t* source;
    const char16_t* keyword_id;
  } cases[] = {
      {u"tool.exe", u"none", u""},
      {u"tool_partnerA.exe", u"partnerA", u""},
      {u"tool-k4711_partnerA(2).exe", u"partnerA", u"4711"},
      {u"tool_partnerA[3].EXE", u"partnerA", u""},
      {u"a_b_c.exe", u"c", u""},
      {u"tool_partner (1).exe", u"none", u""},  // the space remains
      {u"tool_part+ner.exe", u"none", u""},
      {u"tool_.exe", u"", u""},  // empty, and valid
      {u"tool_src-k99.exe", u"src-k99", u"99.exe"},
      // Beyond the examples: every duplicate mark, wherever it stands.
      {u"tool_(5)par[1]tner(4).exe", u"partner", u""},
      {u"tool_partner(6).exe", u"none", u""},
      {u"tool_partner", u"partner", u""},  // no extension to drop
      {u"tool_partner.exe.exe", u"partner.exe", u""},
      {u"tool_\u4e2d\u6587.exe", u"none", u""},
      {u"tool-kA-kB_src.exe", u"src", u"A-kB"},  // the first "-k" counts
      {u"tool-K1_src.exe", u"src", u""},         // "-k" is case-sensitive
      {u"tool-k7.exe", u"none", u""},            // no "_": keyword not looked for
  };
  for (const Case& c : cases) {
    std::u16string source = u"stale";
    std::u16string keyword_id = u"stale";
    GetSourceFromExeName(c.exe_name, source, keyword_id);
    EXPECT_EQ(source, c.source) << Utf16ToUtf8(c.exe_name);
    EXPECT_EQ(keyword_id, c.keyword_id) << Utf16ToUtf8(c.exe_name);
  }
}

TEST(SourceAttributionTest, ValidSourceTextIsTheRange2DTo80) {
  EXPECT_TRUE(IsValidSourceText(u""));
  EXPECT_TRUE(IsValidSourceText(u"-./09:@AZ[`az{~"));
  EXPECT_TRUE(IsValidSourceText(std::u16string(1, char16_t{0x7F}) + char16_t{0x80}));
  for (char16_t bad : {u' ', u'!', u'"', u'#', u'+', u',', char16_t{0x81}, char16_t{0xE9},
                       u'\u4e2d', char16_t{0}}) {
    EXPECT_FALSE(IsValidSourceText(std::u16string(u"ok") + bad)) << static_cast<int>(bad);
  }
}

TEST(SourceAttributionTest, DynamicNameIsTheTextBeforeTheFirstTMark) {
  struct Case {
    const char16_t* exe_name;
    const char16_t* keyword;
    const char16_t* name;
  } cases[] = {
      {u"Photo Tool_Tkw12.exe", u"kw", u"Photo Tool"},
      {u"A_Tb_Tkw.exe", u"kw", u"A"},
      {u"Photo Tool_Tx12.exe", u"kw", u""},   // keyword missing
      {u"Photo Tool_tkw12.exe", u"kw", u""},  // "_T" is case-sensitive
      {u"Photo Tool_Tkw12.exe", u"KW", u""},
      {u"Photo Tool_Tkw12.exe", u"", u""},  // an empty keyword never matches
      {u"_Tkw.exe", u"kw", u""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DynamicNameFromExeName(c.exe_name, c.keyword), c.name) << Utf16ToUtf8(c.exe_name);
  }
}

}  // namespace
}  // namespace installer
