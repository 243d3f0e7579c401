#include <windows.h>

#include <string>

#include "app/config_file.h"
#include "app/source_attribution.h"
#include "common/error.h"
#include "common/wide.h"
#include "gtest/gtest.h"
#include "winsys/known_folders.h"
#include "winsys/reg_key.h"

namespace installer {
namespace {

constexpr char16_t kProductKey[] = u"SOFTWARE\\ConfigFileTestSoft";
constexpr char16_t kConfig[] = u"{\"SoftId\":\"ConfigFileTestSoft\",\"Title\":\"t\"}";

struct RawValue {
  bool exists = false;
  std::u16string text;
};

RawValue ReadRaw(const std::u16string& path, const std::u16string& name) {
  RawValue value;
  UniqueHkey key;
  if (::RegOpenKeyExW(HKEY_CURRENT_USER, W(path), 0, KEY_READ, key.receive()) != ERROR_SUCCESS) {
    return value;
  }
  wchar_t data[256] = {};
  DWORD size = sizeof(data) - sizeof(wchar_t);
  value.exists = ::RegQueryValueExW(key.get(), W(name), nullptr, nullptr,
                                    reinterpret_cast<BYTE*>(data), &size) == ERROR_SUCCESS;
  value.text = FromW(data);
  return value;
}

class ConfigFileSystemTest : public ::testing::Test {
 protected:
  void SetUp() override { ::RegDeleteTreeW(HKEY_CURRENT_USER, W(kProductKey)); }
  void TearDown() override { ::RegDeleteTreeW(HKEY_CURRENT_USER, W(kProductKey)); }
};

TEST_F(ConfigFileSystemTest, InstallRecordsTheSourceOfTheFileNameAndUninstallReadsItBack) {
  // This program runs as "app_tests.exe": the source is the text after "_".
  ASSERT_EQ(GetExeFileName(), u"app_tests.exe");
  const TConfigFile install(kConfig, /*bInstallMode=*/true);
  EXPECT_EQ(install.FromSource, u"tests");
  EXPECT_EQ(ReadRaw(kProductKey, u"source").text, u"tests");
  EXPECT_FALSE(ReadRaw(kProductKey, u"kid").exists);

  const TConfigFile uninstall(kConfig, /*bInstallMode=*/false);
  EXPECT_EQ(uninstall.FromSource, u"tests");
  EXPECT_TRUE(uninstall.isValidSourceFound());
}

TEST_F(ConfigFileSystemTest, UninstallWithoutARecordHasAnEmptySourceAndMakesTheKey) {
  const TConfigFile uninstall(kConfig, /*bInstallMode=*/false);
  EXPECT_EQ(uninstall.FromSource, u"");
  EXPECT_TRUE(uninstall.isValidSourceFound());
  RegKey reg;
  EXPECT_TRUE(reg.KeyExists(kProductKey));
}

TEST_F(ConfigFileSystemTest, KeywordIsWrittenOnlyWhenThereIsOne) {
  SaveSourceToReg(u"ConfigFileTestSoft", u"partnerA", u"4711");
  EXPECT_EQ(ReadRaw(kProductKey, u"source").text, u"partnerA");
  EXPECT_EQ(ReadRaw(kProductKey, u"kid").text, u"4711");
  // A later install without a keyword leaves the earlier one in place.
  SaveSourceToReg(u"ConfigFileTestSoft", u"none", u"");
  EXPECT_EQ(ReadRaw(kProductKey, u"source").text, u"none");
  EXPECT_EQ(ReadRaw(kProductKey, u"kid").text, u"4711");
  EXPECT_EQ(ReadSourceFromReg(u"ConfigFileTestSoft"), u"none");
}

TEST_F(ConfigFileSystemTest, ARecordedSourceThatIsNotTextRaises) {
  UniqueHkey key;
  ASSERT_EQ(::RegCreateKeyExW(HKEY_CURRENT_USER, W(kProductKey), 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, key.receive(), nullptr),
            ERROR_SUCCESS);
  const DWORD number = 1;
  ASSERT_EQ(::RegSetValueExW(key.get(), L"source", 0, REG_DWORD,
                             reinterpret_cast<const BYTE*>(&number), sizeof(number)),
            ERROR_SUCCESS);
  EXPECT_THROW(ReadSourceFromReg(u"ConfigFileTestSoft"), Exception);
}

TEST_F(ConfigFileSystemTest, PlaceholdersExpandToTheUsersFolders) {
  const TConfigFile config(
      u"{\"SoftId\":\"ConfigFileTestSoft\",\"ConfigPathForUinstall\":\"%APPDATA%\\\\abc\","
      u"\"ConfigFileDeletedBeforeInstall\":\"%localappdata%\\\\x.cfg\"}",
      true);
  const std::u16string roaming = GetSysAppDataDir();
  const std::u16string local = GetSysLocalAppDataDir();
  ASSERT_FALSE(roaming.empty());
  ASSERT_NE(roaming.back(), u'\\');
  EXPECT_EQ(config.ConfigPathForUinstall, roaming + u"\\abc");
  EXPECT_EQ(config.ConfigFileDeletedBeforeInstall, local + u"\\x.cfg");
}

TEST_F(ConfigFileSystemTest, AnEmptyProductIdentifierWritesNothingUnderSoftware) {
  ::RegDeleteKeyValueW(HKEY_CURRENT_USER, L"SOFTWARE", L"source");
  for (const char16_t* text : {u"{\"SoftId\":\"\",\"FromSource\":\"x\"}", u"[1]", u"{"}) {
    const TConfigFile config(text, true);
    EXPECT_TRUE(config.IsEmpty());
  }
  EXPECT_FALSE(ReadRaw(u"SOFTWARE", u"source").exists);
}

}  // namespace
}  // namespace installer
