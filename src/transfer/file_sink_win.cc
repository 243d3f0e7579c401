#include <windows.h>

#include "common/wide.h"
#include "transfer/file_sink.h"
#include "winsys/scoped_generic.h"

namespace installer {

namespace {

// Paths past MAX_PATH need the extended form, which the plain Win32 calls accept
// only when absolute and written with backslashes.
std::u16string LongPath(const std::u16string& path) {
  if (path.size() < MAX_PATH - 12 || path.find(u'/') != std::u16string::npos)
    return path;
  if (path.size() > 2 && path[1] == u':' && path[2] == u'\\')
    return u"\\\\?\\" + path;
  if (path.rfind(u"\\\\", 0) == 0 && path.rfind(u"\\\\?\\", 0) != 0) {
    return u"\\\\?\\UNC\\" + path.substr(2);
  }
  return path;
}

bool IsFolder(const std::u16string& path) {
  const DWORD attributes = GetFileAttributesW(W(path));
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

class WinOutputFile : public OutputFile {
 public:
  explicit WinOutputFile(UniqueHandle file) : file_(std::move(file)) {}

  bool Write(const uint8_t* data, size_t size) override {
    while (size > 0) {
      const DWORD chunk = size > (1u << 30) ? (1u << 30) : static_cast<DWORD>(size);
      DWORD written = 0;
      if (!WriteFile(file_.get(), data, chunk, &written, nullptr) || written == 0)
        return false;
      data += written;
      size -= written;
    }
    return true;
  }

  bool Close() override {
    UniqueHandle file = std::move(file_);
    return CloseHandle(file.release()) != 0;
  }

 private:
  UniqueHandle file_;
};

class WinFileSink : public FileSink {
 public:
  bool MakeFolders(const std::u16string& path) override {
    const std::u16string full = LongPath(path);
    if (IsFolder(full))
      return true;
    // Walk from the root down; the first levels (drive, server and share) exist
    // or fail by themselves.
    for (size_t i = 1; i <= full.size(); ++i) {
      if (i != full.size() && full[i] != u'\\' && full[i] != u'/')
        continue;
      const std::u16string prefix = full.substr(0, i);
      if (!CreateDirectoryW(W(prefix), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS &&
          i == full.size()) {
        return false;
      }
    }
    return IsFolder(full);
  }

  std::unique_ptr<OutputFile> OpenForWrite(const std::u16string& path) override {
    const std::u16string full = LongPath(path);
    // CREATE_ALWAYS refuses a read-only file and one whose hidden or system bit
    // the new attributes do not repeat: clear them, the entry sets its own after.
    const DWORD old = GetFileAttributesW(W(full));
    if (old != INVALID_FILE_ATTRIBUTES && !(old & FILE_ATTRIBUTE_DIRECTORY) &&
        (old & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM))) {
      SetFileAttributesW(W(full), FILE_ATTRIBUTE_NORMAL);
    }
    UniqueHandle file(CreateFileW(W(full), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!file)
      return nullptr;
    return std::make_unique<WinOutputFile>(std::move(file));
  }

  void Remove(const std::u16string& path) override {
    const std::u16string full = LongPath(path);
    SetFileAttributesW(W(full), FILE_ATTRIBUTE_NORMAL);
    DeleteFileW(W(full));
  }

  void SetDosAttributes(const std::u16string& path, uint32_t attributes, bool is_folder) override {
    DWORD wanted = attributes & (kDosHidden | kDosSystem | kDosArchive);
    if (!is_folder)
      wanted |= attributes & kDosReadOnly;
    if (is_folder) {
      if (!wanted)
        return;
      wanted |= FILE_ATTRIBUTE_DIRECTORY;
    }
    SetFileAttributesW(W(LongPath(path)), wanted ? wanted : FILE_ATTRIBUTE_NORMAL);
  }
};

}  // namespace

std::unique_ptr<FileSink> NewNativeFileSink() {
  return std::make_unique<WinFileSink>();
}

}  // namespace installer
