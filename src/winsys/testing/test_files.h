// Files and folders for the Windows tests: a temporary folder that removes its
// tree, byte-exact file reads and writes, and the folder of the test programs.
#ifndef WINSYS_TESTING_TEST_FILES_H_
#define WINSYS_TESTING_TEST_FILES_H_

#include <functional>
#include <string>

#include "winsys/file_util.h"

#include "winsys/scoped_generic.h"

namespace installer {

// A fresh folder under the temporary folder; removed with its whole tree
// (read-only files included) when the object goes.
class ScopedTempDir {
 public:
  ScopedTempDir();
  ~ScopedTempDir();
  ScopedTempDir(const ScopedTempDir&) = delete;
  ScopedTempDir& operator=(const ScopedTempDir&) = delete;
  // Without a trailing backslash.
  const std::u16string& path() const { return path_; }

 private:
  std::u16string path_;
};

void WriteFileBytes(const std::u16string& path, const std::string& bytes);
// Empty when the file cannot be read.
std::string ReadFileBytes(const std::u16string& path);
void MakeDir(const std::u16string& path);
// Removes a tree without the code under test.
void RemoveTree(const std::u16string& path);
// Folder of the running test program, with a trailing backslash; the helper
// programs of the tests are built next to it.
std::u16string TestProgramDir();
// Polls `done` every 50 ms; true when it turned true within timeout_ms.
bool WaitUntil(const std::function<bool()>& done, unsigned timeout_ms);
// Copies a helper program of the tests (such as "winsys_test_child.exe") to
// `dest`, creating missing folders on the way.
void CopyHelperProgram(const std::u16string& helper, const std::u16string& dest);
// Starts `command_line` and returns the process handle; throws when it fails.
UniqueHandle StartForTest(const std::u16string& command_line);
// UTF-8 rendering for failure messages.
std::string Narrow(const std::u16string& text);

}  // namespace installer

#endif  // WINSYS_TESTING_TEST_FILES_H_
