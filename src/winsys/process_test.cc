#include <windows.h>

#include <string>

#include "common/text.h"
#include "common/wide.h"
#include "gtest/gtest.h"
#include "winsys/process_kill.h"
#include "winsys/process_launch.h"
#include "winsys/testing/test_files.h"

namespace installer {
namespace {

constexpr char16_t kChild[] = u"winsys_test_child.exe";

// The child's record: its command line and its working folder.
struct Seen {
  std::string command_line;
  std::string folder;
};

Seen WaitForSeen(const std::u16string& exe) {
  const std::u16string path = exe + u".seen";
  WaitUntil([&] { return ReadFileBytes(path).find('\n') != ReadFileBytes(path).rfind('\n'); },
            10000);
  const std::string text = ReadFileBytes(path);
  const size_t first = text.find('\n');
  if (first == std::string::npos)
    return {};
  return {text.substr(0, first), text.substr(first + 1, text.size() - first - 2)};
}

DWORD ExitCodeAfterWait(HANDLE process) {
  ::WaitForSingleObject(process, 10000);
  DWORD code = STILL_ACTIVE;
  ::GetExitCodeProcess(process, &code);
  return code;
}

TEST(ProcessLaunchTest, StartProcessPassesExactCommandLineAndFolder) {
  EXPECT_EQ(StartProcessCommandLine(u"C:\\P\\a.exe", u"x", u""), u"\"C:\\P\\a.exe\" \"x\" ");

  ScopedTempDir dir;
  const std::u16string folder = dir.path() + u"\\with blanks";
  const std::u16string exe = folder + u"\\child.exe";
  CopyHelperProgram(kChild, exe);
  UniqueHandle process = StartProcess(exe, u"record", u"");
  ASSERT_TRUE(process);
  EXPECT_EQ(ExitCodeAfterWait(process.get()), 0u);
  const Seen seen = WaitForSeen(exe);
  EXPECT_EQ(seen.command_line, Narrow(u"\"" + exe + u"\" \"record\" "));
  EXPECT_EQ(seen.folder, Narrow(folder));
}

TEST(ProcessLaunchTest, StartProcessFailureKeepsLastError) {
  ScopedTempDir dir;
  UniqueHandle process = StartProcess(dir.path() + u"\\missing.exe", u"x", u"");
  const DWORD error = ::GetLastError();
  EXPECT_FALSE(process);
  EXPECT_TRUE(error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) << error;
}

TEST(ProcessLaunchTest, RunAsShellUserStartsPathWithBlanks) {
  ScopedTempDir dir;
  // A program named after the part before the blank must not be what runs.
  const std::u16string decoy = dir.path() + u"\\my.exe";
  const std::u16string exe = dir.path() + u"\\my app.exe";
  CopyHelperProgram(kChild, decoy);
  CopyHelperProgram(kChild, exe);
  // Wine starts its desktop shell with the first window of a session.
  ::GetDesktopWindow();
  WaitUntil([] { return static_cast<bool>(OpenProcessByName(u"explorer.exe")); }, 5000);
  ShellUserLaunch launch = RunAsShellUser(exe);
  if (!OpenProcessByName(u"explorer.exe")) {
    EXPECT_NE(launch.error_code, 0u);
    EXPECT_FALSE(launch.process);
    GTEST_SKIP() << "no desktop shell in this session";
  }
  ASSERT_EQ(launch.error_code, 0u);
  ASSERT_TRUE(launch.process);
  ExitCodeAfterWait(launch.process.get());
  EXPECT_EQ(WaitForSeen(exe).command_line, Narrow(u"\"" + exe + u"\""));
  EXPECT_FALSE(FileExists(decoy + u".seen"));
}

TEST(ProcessLaunchTest, HiddenBatchFilesRun) {
  ScopedTempDir dir;
  const std::u16string marker_own = dir.path() + u"\\own.txt";
  const std::u16string marker_shell = dir.path() + u"\\shell.txt";
  WriteFileBytes(dir.path() + u"\\own token.bat", "echo own> \"" + Narrow(marker_own) + "\"\r\n");
  WriteFileBytes(dir.path() + u"\\shell.bat", "echo shell> \"" + Narrow(marker_shell) + "\"\r\n");

  RunWithOwnToken(dir.path() + u"\\own token.bat", /*show=*/false);
  EXPECT_GT(RunProgram(dir.path() + u"\\shell.bat", SW_HIDE), 32);
  EXPECT_TRUE(WaitUntil([&] { return FileExists(marker_own); }, 10000));
  EXPECT_TRUE(WaitUntil([&] { return FileExists(marker_shell); }, 10000));
  EXPECT_LE(RunProgram(dir.path() + u"\\missing.bat", SW_HIDE), 32);
}

TEST(ProcessLaunchTest, VersionIsVistaOrLater) {
  EXPECT_TRUE(IsVistaOrLater());
}

TEST(ProcessKillTest, KillsEveryMatchRegardlessOfCase) {
  ScopedTempDir dir;
  const std::u16string upper = dir.path() + u"\\one\\APP.EXE";
  const std::u16string lower = dir.path() + u"\\two\\app.exe";
  CopyHelperProgram(kChild, upper);
  CopyHelperProgram(kChild, lower);
  UniqueHandle first = StartForTest(u"\"" + upper + u"\" sleep");
  UniqueHandle second = StartForTest(u"\"" + lower + u"\" sleep");
  ASSERT_TRUE(WaitUntil([] { return static_cast<bool>(OpenProcessByName(u"App.Exe")); }, 5000));

  // A folder part never matches: snapshots carry bare names.
  EXPECT_TRUE(KillProcessByName(u"two\\app.exe"));
  EXPECT_EQ(::WaitForSingleObject(first.get(), 300), static_cast<DWORD>(WAIT_TIMEOUT));

  EXPECT_TRUE(KillProcessByName(u"app.exe"));
  EXPECT_EQ(ExitCodeAfterWait(first.get()), 1u);
  EXPECT_EQ(ExitCodeAfterWait(second.get()), 1u);
  EXPECT_TRUE(KillProcessByName(u"app.exe"));  // none left
  EXPECT_FALSE(OpenProcessByName(u"app.exe"));
}

TEST(ProcessKillTest, KillsCallerToo) {
  ScopedTempDir dir;
  const std::u16string exe = dir.path() + u"\\killer.exe";
  CopyHelperProgram(kChild, exe);
  UniqueHandle process = StartForTest(u"\"" + exe + u"\" killself");
  EXPECT_EQ(ExitCodeAfterWait(process.get()), 1u);
}

TEST(ProcessKillTest, OpenProcessByNameFindsOwnProcess) {
  UniqueHandle self = OpenProcessByName(u"WINSYS_TESTS.exe");
  ASSERT_TRUE(self);
  EXPECT_EQ(::GetProcessId(self.get()), ::GetCurrentProcessId());
  EXPECT_FALSE(OpenProcessByName(u"no_such_program.exe"));
}

TEST(ProcessKillTest, EnablePrivilege) {
  EXPECT_TRUE(EnablePrivilege(::GetCurrentProcess(), u"SeDebugPrivilege"));
  EXPECT_FALSE(EnablePrivilege(::GetCurrentProcess(), u"SeNoSuchPrivilege"));
}

}  // namespace
}  // namespace installer
