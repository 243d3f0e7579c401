#include "app/main_window_rules.h"

#include <gtest/gtest.h>

namespace installer {
namespace {

TEST(MainWindowRulesTest, OnlyTheExactUninstallNameUninstalls) {
  EXPECT_TRUE(IsUninstallExeName(u"unin.exe"));
  for (const char16_t* name :
       {u"Unin.exe", u"UNIN.EXE", u"unin.exe ", u"unin.ex", u"xunin.exe", u"setup.exe", u""}) {
    EXPECT_FALSE(IsUninstallExeName(name));
  }
}

TEST(MainWindowRulesTest, AutoInstallTokenMatchesExactlyAndNeverWhenUnset) {
  EXPECT_TRUE(IsAutoInstallToken(u"Tok3n", u"Tok3n"));
  EXPECT_FALSE(IsAutoInstallToken(u"tok3n", u"Tok3n"));
  EXPECT_FALSE(IsAutoInstallToken(u"Tok3n ", u"Tok3n"));
  // A build without a token: no argument at all must not start an install.
  EXPECT_FALSE(IsAutoInstallToken(u"", u""));
  EXPECT_FALSE(IsAutoInstallToken(u"anything", u""));
}

TEST(MainWindowRulesTest, ChosenFolderGetsTheProductFolder) {
  struct Case {
    const char16_t* folder;
    const char16_t* expected;
  } const cases[] = {
      {u"D:\\Apps", u"D:\\Apps\\DemoApp"},
      {u"D:\\", u"D:\\DemoApp"},
      {u"C:\\Program Files (x86)\\Tools", u"C:\\Program Files (x86)\\Tools\\DemoApp"},
      {u"\\\\server\\share\\", u"\\\\server\\share\\DemoApp"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(InstallDirForChosenFolder(c.folder, u"DemoApp"), c.expected);
}

TEST(MainWindowRulesTest, DefaultFolderIsBelowLocalAppData) {
  EXPECT_EQ(DefaultInstallDir(u"C:\\users\\me\\AppData\\Local", u"DemoApp"),
            u"C:\\users\\me\\AppData\\Local\\DemoApp");
}

TEST(MainWindowRulesTest, FinishPageAddressReplacesVersionThenSource) {
  struct Case {
    const char16_t* address;
    const char16_t* expected;
  } const cases[] = {
      {u"x?v=[Version]&s=[from]", u"x?v=2.0&s=partnerA"},
      {u"x?v=[VERSION]&s=[From]&again=[version]", u"x?v=2.0&s=partnerA&again=2.0"},
      {u"http://example.test/thanks", u"http://example.test/thanks"},
      {u"[from][from]", u"partnerApartnerA"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FinishPageAddress(c.address, u"2.0", u"partnerA"), c.expected);
  // Values from the server and the file name cannot add parameters or leave
  // the query.
  EXPECT_EQ(FinishPageAddress(u"x?v=[Version]&s=[from]", u"2.0&next=evil", u"a b#c"),
            u"x?v=2.0%26next%3Devil&s=a%20b%23c");
  EXPECT_EQ(FinishPageAddress(u"x?v=[Version]", u"[from]", u"p"), u"x?v=%5Bfrom%5D");
  EXPECT_EQ(FinishPageAddress(u"x?s=[from]", u"1", u"中"), u"x?s=%E4%B8%AD");
}

TEST(MainWindowRulesTest, PercentText) {
  EXPECT_EQ(PercentText(0), u"0%");
  EXPECT_EQ(PercentText(7), u"7%");
  EXPECT_EQ(PercentText(100), u"100%");
}

TEST(MainWindowRulesTest, MainProgProcessNameDropsFolders) {
  EXPECT_EQ(MainProgProcessName(u"DemoApp.exe"), u"DemoApp.exe");
  EXPECT_EQ(MainProgProcessName(u"bin\\x64\\DemoApp.exe"), u"DemoApp.exe");
  EXPECT_EQ(MainProgProcessName(u"bin/DemoApp.exe"), u"DemoApp.exe");
  EXPECT_EQ(MainProgProcessName(u"bin\\"), u"");
}

TEST(MainWindowRulesTest, NamedProductsMatchExactlyAndEmptyNeverMatches) {
  const NamedProduct products[] = {{u"ProdA", u"kwA"}, {u"", u"kwEmpty"}, {u"ProdC", u"kwBC"}};
  EXPECT_EQ(KeywordForNamedProduct(u"ProdA", products, 3), u"kwA");
  EXPECT_EQ(KeywordForNamedProduct(u"ProdC", products, 3), u"kwBC");
  EXPECT_EQ(KeywordForNamedProduct(u"proda", products, 3), u"");
  EXPECT_EQ(KeywordForNamedProduct(u"", products, 3), u"");
  EXPECT_EQ(KeywordForNamedProduct(u"Other", products, 3), u"");
}

}  // namespace
}  // namespace installer
