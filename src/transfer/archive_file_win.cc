#include <windows.h>

#include "common/wide.h"
#include "transfer/archive_file.h"
#include "winsys/scoped_generic.h"

namespace installer {

namespace {

class WinArchiveFile : public ArchiveFile {
 public:
  WinArchiveFile(UniqueHandle file, uint64_t size) : file_(std::move(file)), size_(size) {}

  uint64_t Size() const override { return size_; }

  // ReadFile with an OVERLAPPED offset on a synchronous handle reads at that
  // offset without sharing a file pointer between threads.
  bool ReadAt(uint64_t offset, void* buffer, size_t size) const override {
    auto* out = static_cast<uint8_t*>(buffer);
    while (size > 0) {
      const DWORD chunk = size > (1u << 30) ? (1u << 30) : static_cast<DWORD>(size);
      OVERLAPPED at = {};
      at.Offset = static_cast<DWORD>(offset);
      at.OffsetHigh = static_cast<DWORD>(offset >> 32);
      DWORD read = 0;
      if (!ReadFile(file_.get(), out, chunk, &read, &at) || read == 0)
        return false;
      out += read;
      offset += read;
      size -= read;
    }
    return true;
  }

 private:
  UniqueHandle file_;
  uint64_t size_;
};

}  // namespace

std::unique_ptr<ArchiveFile> OpenArchiveFile(const std::u16string& path) {
  UniqueHandle file(CreateFileW(W(path), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (!file)
    return nullptr;
  LARGE_INTEGER size;
  if (!GetFileSizeEx(file.get(), &size) || GetFileType(file.get()) != FILE_TYPE_DISK) {
    return nullptr;
  }
  return std::make_unique<WinArchiveFile>(std::move(file), static_cast<uint64_t>(size.QuadPart));
}

}  // namespace installer
