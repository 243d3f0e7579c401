// Deleting, copying and measuring files and folders. Failures come back as
// results; only DeleteDirectory raises, when a folder of the tree cannot be
// entered.
#ifndef WINSYS_FILE_UTIL_H_
#define WINSYS_FILE_UTIL_H_

#include <cstdint>
#include <string>

namespace installer {

// Free space available to the user on `root` (such as "C:"), in whole MiB
// truncated toward zero. False, with *free_mb = 0, when it cannot be read.
bool GetDiskFreeMB(const std::u16string& root, int32_t* free_mb);
// Whole MiB in `bytes`, truncated; sizes beyond the 32-bit range give its top.
int32_t BytesToWholeMiB(uint64_t bytes);

// Whether a file (not a folder) or a folder exists at `path`.
bool FileExists(const std::u16string& path);
bool DirectoryExists(const std::u16string& path);

// Deletes a file, read-only, hidden or system ones included.
bool ForceDeleteFile(const std::u16string& file_name);

// Copies, replacing an existing destination.
bool CopyFileTo(const std::u16string& source, const std::u16string& dest);

// Removes `dir` with its whole tree. False when `dir` is not a directory;
// otherwise whether the top folder could be listed (single failed deletions are
// ignored). Raises installer::Exception when a subfolder cannot be entered.
// Linked folders (junctions, symbolic links) are unlinked, never followed.
bool DeleteDirectory(const std::u16string& dir);

// Empties `dir` but keeps it. Entries whose names begin with "." stay. Without
// `delete_sub_dirs` subfolders stay too and count as failures. True when every
// entry handled was deleted, and when `dir` cannot be listed.
bool ClearDirectory(const std::u16string& dir, bool delete_sub_dirs);

}  // namespace installer

#endif  // WINSYS_FILE_UTIL_H_
