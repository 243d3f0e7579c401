#include "winsys/known_folders.h"

#include "gtest/gtest.h"
#include "winsys/testing/test_files.h"

namespace installer {
namespace {

TEST(KnownFoldersTest, ExePathSplitsIntoFolderAndName) {
  EXPECT_EQ(GetExeFileName(), u"winsys_tests.exe");
  EXPECT_EQ(GetExeDir() + GetExeFileName(), GetExePath());
  EXPECT_EQ(GetExeDir().back(), u'\\');
}

TEST(KnownFoldersTest, TempAndAppDataFolders) {
  const std::u16string temp = GetTempDir();
  ASSERT_FALSE(temp.empty());
  EXPECT_EQ(temp.back(), u'\\');
  EXPECT_TRUE(DirectoryExists(temp));

  const std::u16string local = GetSysLocalAppDataDir();
  const std::u16string roaming = GetSysAppDataDir();
  for (const std::u16string& folder : {local, roaming}) {
    ASSERT_FALSE(folder.empty());
    EXPECT_NE(folder.back(), u'\\') << Narrow(folder);
    EXPECT_TRUE(DirectoryExists(folder)) << Narrow(folder);
  }
  EXPECT_NE(local, roaming);
}

}  // namespace
}  // namespace installer
