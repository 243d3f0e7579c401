#include "winsys/file_util.h"

#include <windows.h>

#include <limits>

#include "common/error.h"
#include "common/wide.h"
#include "winsys/scoped_generic.h"

namespace installer {
namespace {

struct FindTraits {
  using Type = HANDLE;
  static Type Invalid() { return INVALID_HANDLE_VALUE; }
  static bool IsValid(Type h) { return h != INVALID_HANDLE_VALUE && h != nullptr; }
  static void Close(Type h) { ::FindClose(h); }
};
using UniqueFindHandle = ScopedGeneric<FindTraits>;

bool IsDotOrDotDot(const wchar_t* name) {
  return name[0] == L'.' && (name[1] == 0 || (name[1] == L'.' && name[2] == 0));
}

std::u16string JoinPath(const std::u16string& dir, const wchar_t* name) {
  std::u16string path = dir;
  if (path.empty() || path.back() != u'\\')
    path += u'\\';
  return path + FromW(name);
}

// A junction or directory symbolic link: removing it unlinks it, walking it
// would delete what it points to, which may lie anywhere on the system.
bool IsLinkedFolder(DWORD attributes) {
  return (attributes & FILE_ATTRIBUTE_DIRECTORY) && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

void ClearAttributes(const std::u16string& path) {
  ::SetFileAttributesW(W(path), FILE_ATTRIBUTE_NORMAL);
}

// What making the folder current would need: traverse access to an existing
// directory whose path fits the current-directory limit.
bool CanEnter(const std::u16string& dir) {
  if (dir.size() >= MAX_PATH - 1)
    return false;
  UniqueHandle handle(::CreateFileW(W(dir), FILE_TRAVERSE | SYNCHRONIZE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!handle)
    return false;
  BY_HANDLE_FILE_INFORMATION info = {};
  return ::GetFileInformationByHandle(handle.get(), &info) &&
         (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Empties `dir` and removes it when it held nothing; see DeleteDirectory.
bool WalkAndDelete(const std::u16string& dir) {
  if (!CanEnter(dir))
    throw Exception(u"Cannot enter directory \"" + dir + u"\"");

  WIN32_FIND_DATAW entry;
  UniqueFindHandle find(::FindFirstFileW(W(JoinPath(dir, L"*.*")), &entry));
  if (!find)
    return false;
  bool empty = true;
  do {
    if (IsDotOrDotDot(entry.cFileName))
      continue;
    empty = false;
    const std::u16string path = JoinPath(dir, entry.cFileName);
    if (IsLinkedFolder(entry.dwFileAttributes)) {
      ::RemoveDirectoryW(W(path));
    } else if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      WalkAndDelete(path);
      ::RemoveDirectoryW(W(path));
    } else {
      ForceDeleteFile(path);
    }
  } while (::FindNextFileW(find.get(), &entry));
  find.reset();
  if (empty)
    ::RemoveDirectoryW(W(dir));
  return true;
}

}  // namespace

int32_t BytesToWholeMiB(uint64_t bytes) {
  const uint64_t mib = bytes / (1024 * 1024);
  return mib > uint64_t{std::numeric_limits<int32_t>::max()} ? std::numeric_limits<int32_t>::max()
                                                             : static_cast<int32_t>(mib);
}

bool GetDiskFreeMB(const std::u16string& root, int32_t* free_mb) {
  *free_mb = 0;
  ULARGE_INTEGER available = {};
  ULARGE_INTEGER total = {};
  if (!::GetDiskFreeSpaceExW(W(root), &available, &total, nullptr))
    return false;
  *free_mb = BytesToWholeMiB(available.QuadPart);
  return true;
}

bool FileExists(const std::u16string& path) {
  const DWORD attributes = ::GetFileAttributesW(W(path));
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool DirectoryExists(const std::u16string& path) {
  const DWORD attributes = ::GetFileAttributesW(W(path));
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool ForceDeleteFile(const std::u16string& file_name) {
  ClearAttributes(file_name);
  return ::DeleteFileW(W(file_name)) != FALSE;
}

bool CopyFileTo(const std::u16string& source, const std::u16string& dest) {
  return ::CopyFileW(W(source), W(dest), /*bFailIfExists=*/FALSE) != FALSE;
}

bool DeleteDirectory(const std::u16string& dir) {
  const DWORD attributes = ::GetFileAttributesW(W(dir));
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY))
    return false;
  if (IsLinkedFolder(attributes))
    return ::RemoveDirectoryW(W(dir)) != FALSE;
  const bool listed = WalkAndDelete(dir);
  ::RemoveDirectoryW(W(dir));
  return listed;
}

bool ClearDirectory(const std::u16string& dir, bool delete_sub_dirs) {
  bool result = true;
  WIN32_FIND_DATAW entry;
  UniqueFindHandle find(::FindFirstFileW(W(dir + u"\\*"), &entry));
  if (!find)
    return result;
  do {
    // Covers "." and ".." and keeps files such as ".config" in place.
    if (entry.cFileName[0] == L'.')
      continue;
    const std::u16string path = dir + u"\\" + FromW(entry.cFileName);
    ClearAttributes(path);
    bool deleted = false;
    if (delete_sub_dirs && (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
      try {
        deleted = DeleteDirectory(path);
      } catch (const Exception&) {
        deleted = false;
      }
    } else {
      deleted = ForceDeleteFile(path);
    }
    if (!deleted)
      result = false;
  } while (::FindNextFileW(find.get(), &entry));
  return result;
}

}  // namespace installer
