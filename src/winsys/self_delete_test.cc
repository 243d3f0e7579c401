#include "winsys/self_delete.h"

#include <windows.h>

#include <set>
#include <string>

#include "common/text.h"
#include "common/wide.h"
#include "gtest/gtest.h"
#include "winsys/known_folders.h"
#include "winsys/scoped_generic.h"
#include "winsys/testing/test_files.h"

namespace installer {
namespace {

std::set<std::u16string> BatchFilesInTemp() {
  std::set<std::u16string> names;
  WIN32_FIND_DATAW entry;
  HANDLE find = ::FindFirstFileW(W(GetTempDir() + u"*.bat"), &entry);
  if (find == INVALID_HANDLE_VALUE)
    return names;
  do
    names.insert(FromW(entry.cFileName));
  while (::FindNextFileW(find, &entry));
  ::FindClose(find);
  return names;
}

// Keeps a file in use, as a running program is, until released.
UniqueHandle HoldOpen(const std::u16string& path) {
  return UniqueHandle(
      ::CreateFileW(W(path), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
}

TEST(SelfDeleteTest, BatchBytesQuotePathsAndBoundTheLoop) {
  ScopedTempDir dir;
  const std::u16string file = dir.path() + u"\\my app 100%.exe";
  WriteFileBytes(file, "x");
  UniqueHandle in_use = HoldOpen(file);
  ASSERT_TRUE(in_use);

  const std::u16string batch = DeleteFileByBatch(file);
  ASSERT_FALSE(batch.empty());
  const std::u16string temp = GetTempDir();
  ASSERT_EQ(batch.compare(0, temp.size(), temp), 0);
  const std::u16string number = batch.substr(temp.size(), batch.size() - temp.size() - 4);
  EXPECT_EQ(batch.substr(batch.size() - 4), u".bat");
  ASSERT_FALSE(number.empty());
  ASSERT_LE(number.size(), 4u);
  EXPECT_EQ(number.find_first_not_of(u"0123456789"), std::u16string::npos);
  EXPECT_LE(std::stoi(Narrow(number)), 4999);

  const std::string f = "\"" + Narrow(dir.path()) + "\\my app 100%%.exe\"";
  EXPECT_EQ(ReadFileBytes(batch),
            "set tries=0\r\n"
            ":try\r\n"
            "dir c:\\ & timeout /t 1 & dir d:\\\r\n"
            "attrib -s -h -r " +
                f +
                "\r\n"
                "del " +
                f +
                "\r\n"
                "set /a tries+=1\r\n"
                "if exist " +
                f +
                " if %tries% lss 120 goto try\r\n"
                "del \"" +
                Narrow(batch) + "\"\r\n");

  // While the file is in use the batch keeps trying; once released, both go.
  ::Sleep(2500);
  EXPECT_TRUE(FileExists(file));
  EXPECT_TRUE(FileExists(batch));
  in_use.reset();
  EXPECT_TRUE(WaitUntil([&] { return !FileExists(file) && !FileExists(batch); }, 10000));
}

TEST(SelfDeleteTest, MissingFileWritesNoBatch) {
  ScopedTempDir dir;
  const std::set<std::u16string> before = BatchFilesInTemp();
  EXPECT_EQ(DeleteFileByBatch(dir.path() + u"\\missing.exe"), u"");
  EXPECT_EQ(BatchFilesInTemp(), before);
}

TEST(SelfDeleteTest, PathOutsideAnsiCodePageDeletesThatFileOnly) {
  ScopedTempDir dir;
  const std::u16string file = dir.path() + u"\\\u4e2d\u6587.exe";
  if (FitsAnsiCodePage(file))
    GTEST_SKIP() << "the ANSI code page holds the name";
  WriteFileBytes(file, "x");
  // What "??.exe" would match if the name were written as the code page's '?'.
  const std::u16string decoy = dir.path() + u"\\ab.exe";
  WriteFileBytes(decoy, "y");

  const std::u16string batch = DeleteFileByBatch(file);
  if (batch.empty()) {
    EXPECT_TRUE(FileExists(file));  // no short name: nothing written, nothing run
  } else {
    EXPECT_EQ(ReadFileBytes(batch).find('?'), std::string::npos);
    EXPECT_TRUE(WaitUntil([&] { return !FileExists(file) && !FileExists(batch); }, 10000));
  }
  EXPECT_TRUE(FileExists(decoy));
}

TEST(SelfDeleteTest, ProgramDeletesItselfAfterExit) {
  ScopedTempDir dir;
  const std::u16string exe = dir.path() + u"\\program files\\unin.exe";
  CopyHelperProgram(u"winsys_test_child.exe", exe);
  const std::set<std::u16string> before = BatchFilesInTemp();

  UniqueHandle process = StartForTest(u"\"" + exe + u"\" selfdelete");
  ASSERT_EQ(::WaitForSingleObject(process.get(), 10000), static_cast<DWORD>(WAIT_OBJECT_0));
  const ULONGLONG exited = ::GetTickCount64();
  EXPECT_TRUE(WaitUntil([&] { return !FileExists(exe) && BatchFilesInTemp() == before; }, 10000));
  RecordProperty("seconds_to_gone", std::to_string((::GetTickCount64() - exited) / 1000.0));
}

}  // namespace
}  // namespace installer
