#include "winsys/file_util.h"

#include <windows.h>

#include <limits>

#include "common/error.h"
#include "common/wide.h"
#include "gtest/gtest.h"
#include "winsys/testing/test_files.h"

namespace installer {
namespace {

TEST(FileUtilTest, WholeMiBAreTruncated) {
  struct Case {
    uint64_t bytes;
    int32_t mib;
  } cases[] = {
      {0, 0},           {1048575, 0},     {1048576, 1},
      {157286399, 149}, {157286400, 150}, {uint64_t{1} << 52, std::numeric_limits<int32_t>::max()},
  };
  for (const Case& c : cases)
    EXPECT_EQ(BytesToWholeMiB(c.bytes), c.mib) << c.bytes;
}

TEST(FileUtilTest, DiskFreeOfRealAndMissingDrive) {
  int32_t free_mb = -1;
  EXPECT_TRUE(GetDiskFreeMB(u"C:", &free_mb));
  EXPECT_GT(free_mb, 0);
  free_mb = -1;
  EXPECT_FALSE(GetDiskFreeMB(u"Q:", &free_mb));
  EXPECT_EQ(free_mb, 0);
}

TEST(FileUtilTest, ForceDeleteFileRemovesProtectedFiles) {
  ScopedTempDir dir;
  for (DWORD attributes : {FILE_ATTRIBUTE_READONLY, FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM,
                           FILE_ATTRIBUTE_NORMAL}) {
    const std::u16string path = dir.path() + u"\\f.txt";
    WriteFileBytes(path, "x");
    ASSERT_TRUE(::SetFileAttributesW(W(path), attributes));
    EXPECT_TRUE(ForceDeleteFile(path)) << attributes;
    EXPECT_FALSE(FileExists(path)) << attributes;
  }
  EXPECT_FALSE(ForceDeleteFile(dir.path() + u"\\missing.txt"));
}

TEST(FileUtilTest, CopyFileToReplacesDestination) {
  ScopedTempDir dir;
  WriteFileBytes(dir.path() + u"\\a", "new");
  WriteFileBytes(dir.path() + u"\\b", "old contents");
  EXPECT_TRUE(CopyFileTo(dir.path() + u"\\a", dir.path() + u"\\b"));
  EXPECT_EQ(ReadFileBytes(dir.path() + u"\\b"), "new");
  EXPECT_FALSE(CopyFileTo(dir.path() + u"\\missing", dir.path() + u"\\c"));
  EXPECT_FALSE(FileExists(dir.path() + u"\\c"));
}

// D: a.txt (read-only), .keep, sub\b.txt, sub\deeper\c.txt (hidden), .dotdir\d.txt
void MakeTree(const std::u16string& d) {
  MakeDir(d);
  WriteFileBytes(d + u"\\a.txt", "a");
  ::SetFileAttributesW(W(d + u"\\a.txt"), FILE_ATTRIBUTE_READONLY);
  WriteFileBytes(d + u"\\.keep", "k");
  MakeDir(d + u"\\sub");
  WriteFileBytes(d + u"\\sub\\b.txt", "b");
  MakeDir(d + u"\\sub\\deeper");
  WriteFileBytes(d + u"\\sub\\deeper\\c.txt", "c");
  ::SetFileAttributesW(W(d + u"\\sub\\deeper\\c.txt"), FILE_ATTRIBUTE_HIDDEN);
  MakeDir(d + u"\\.dotdir");
  WriteFileBytes(d + u"\\.dotdir\\d.txt", "d");
}

TEST(FileUtilTest, DeleteDirectoryRemovesWholeTree) {
  ScopedTempDir dir;
  const std::u16string d = dir.path() + u"\\tree";
  MakeTree(d);
  EXPECT_TRUE(DeleteDirectory(d));
  EXPECT_FALSE(DirectoryExists(d));

  const std::u16string with_slash = dir.path() + u"\\tree2\\";
  MakeTree(dir.path() + u"\\tree2");
  EXPECT_TRUE(DeleteDirectory(with_slash));
  EXPECT_FALSE(DirectoryExists(dir.path() + u"\\tree2"));
}

TEST(FileUtilTest, DeleteDirectoryEdgeCases) {
  ScopedTempDir dir;
  EXPECT_FALSE(DeleteDirectory(dir.path() + u"\\missing"));
  MakeDir(dir.path() + u"\\empty");
  EXPECT_TRUE(DeleteDirectory(dir.path() + u"\\empty"));
  EXPECT_FALSE(DirectoryExists(dir.path() + u"\\empty"));
  WriteFileBytes(dir.path() + u"\\file", "x");
  EXPECT_FALSE(DeleteDirectory(dir.path() + u"\\file"));
  EXPECT_TRUE(FileExists(dir.path() + u"\\file"));
}

TEST(FileUtilTest, DeleteDirectoryRaisesWhenAFolderCannotBeEntered) {
  ScopedTempDir dir;
  // Deeper than a current folder may be: the walk cannot enter the last level.
  std::u16string deep = dir.path() + u"\\deep";
  MakeDir(deep);
  while (deep.size() < MAX_PATH + 20) {
    deep += u"\\" + std::u16string(40, u'd');
    ASSERT_TRUE(::CreateDirectoryW(W(u"\\\\?\\" + deep), nullptr));
  }
  EXPECT_THROW(DeleteDirectory(dir.path() + u"\\deep"), Exception);
  // ClearDirectory reports the same tree through its result instead.
  EXPECT_FALSE(ClearDirectory(dir.path(), /*delete_sub_dirs=*/true));
  RemoveTree(u"\\\\?\\" + dir.path() + u"\\deep");
}

TEST(FileUtilTest, DeleteDirectoryUnlinksLinkedFoldersWithoutEmptyingThem) {
  ScopedTempDir dir;
  MakeDir(dir.path() + u"\\outside");
  WriteFileBytes(dir.path() + u"\\outside\\keep.txt", "k");
  MakeTree(dir.path() + u"\\tree");
  if (!::CreateSymbolicLinkW(W(dir.path() + u"\\tree\\link"), W(dir.path() + u"\\outside"),
                             SYMBOLIC_LINK_FLAG_DIRECTORY)) {
    GTEST_SKIP() << "no directory links here (error " << ::GetLastError() << ")";
  }
  if (!FileExists(dir.path() + u"\\tree\\link\\keep.txt"))
    GTEST_SKIP() << "directory links do not resolve here";
  EXPECT_TRUE(DeleteDirectory(dir.path() + u"\\tree"));
  EXPECT_FALSE(DirectoryExists(dir.path() + u"\\tree"));
  EXPECT_TRUE(FileExists(dir.path() + u"\\outside\\keep.txt"));
}

TEST(FileUtilTest, ClearDirectoryWithSubDirsKeepsDotNamesAndFolder) {
  ScopedTempDir dir;
  const std::u16string d = dir.path() + u"\\tree";
  MakeTree(d);
  EXPECT_TRUE(ClearDirectory(d, /*delete_sub_dirs=*/true));
  EXPECT_TRUE(DirectoryExists(d));
  EXPECT_TRUE(FileExists(d + u"\\.keep"));
  EXPECT_TRUE(FileExists(d + u"\\.dotdir\\d.txt"));
  EXPECT_FALSE(FileExists(d + u"\\a.txt"));
  EXPECT_FALSE(DirectoryExists(d + u"\\sub"));
}

TEST(FileUtilTest, ClearDirectoryWithoutSubDirsLeavesThemAndFails) {
  ScopedTempDir dir;
  const std::u16string d = dir.path() + u"\\tree";
  MakeTree(d);
  EXPECT_FALSE(ClearDirectory(d, /*delete_sub_dirs=*/false));
  EXPECT_FALSE(FileExists(d + u"\\a.txt"));
  EXPECT_TRUE(FileExists(d + u"\\.keep"));
  EXPECT_TRUE(FileExists(d + u"\\sub\\deeper\\c.txt"));
  EXPECT_TRUE(FileExists(d + u"\\.dotdir\\d.txt"));
}

TEST(FileUtilTest, ClearDirectoryOfUnlistableFolderIsTrue) {
  ScopedTempDir dir;
  EXPECT_TRUE(ClearDirectory(dir.path() + u"\\missing", true));
}

}  // namespace
}  // namespace installer
