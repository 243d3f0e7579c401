// Deleting a file that is still running, the uninstaller itself above all,
// through a batch file that outlives the process.
#ifndef WINSYS_SELF_DELETE_H_
#define WINSYS_SELF_DELETE_H_

#include <string>

namespace installer {

// How often the batch file tries, about once a second, before it gives up on a
// file that can never be deleted and removes only itself.
inline constexpr int kBatchDeleteTries = 120;

// The batch text (lines ending with CR LF) that deletes `file` and then itself,
// `batch`. Both paths must be ones the ANSI code page holds.
std::u16string ComposeDeleteBatch(const std::u16string& file, const std::u16string& batch);

// Writes a batch file named <temp folder><0..4999>.bat that deletes file_name
// once it is no longer in use, and starts it hidden. Does nothing when the file
// does not exist, or when a path cannot be written in the ANSI code page even
// by its short name. Raises installer::Exception when the batch file cannot be
// written. Returns the batch file's path, empty when none was written.
std::u16string DeleteFileByBatch(const std::u16string& file_name);

// Deletes the running executable after the process has ended.
void SelfDelete();

}  // namespace installer

#endif  // WINSYS_SELF_DELETE_H_
