// Positional reads of the package file. The reader never keeps a file position,
// so several workers can read different entries of one archive at once.
#ifndef TRANSFER_ARCHIVE_FILE_H_
#define TRANSFER_ARCHIVE_FILE_H_

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

namespace installer {

class ArchiveFile {
 public:
  virtual ~ArchiveFile() = default;
  virtual uint64_t Size() const = 0;
  // Reads exactly `size` bytes at `offset`; false on a short read or an error.
  // Safe to call from several threads at once.
  virtual bool ReadAt(uint64_t offset, void* buffer, size_t size) const = 0;
};

// Null when the file cannot be opened for reading.
std::unique_ptr<ArchiveFile> OpenArchiveFile(const std::u16string& path);

// An archive held in memory; the bytes must outlive it.
class MemoryArchiveFile : public ArchiveFile {
 public:
  MemoryArchiveFile(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  uint64_t Size() const override { return size_; }
  bool ReadAt(uint64_t offset, void* buffer, size_t size) const override {
    if (offset > size_ || size > size_ - offset)
      return false;
    if (size)
      std::memcpy(buffer, data_ + offset, size);
    return true;
  }

 private:
  const uint8_t* data_;
  size_t size_;
};

}  // namespace installer

#endif  // TRANSFER_ARCHIVE_FILE_H_
