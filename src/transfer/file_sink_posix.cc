#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "common/text.h"
#include "transfer/file_sink.h"

namespace installer {

namespace {

class PosixOutputFile : public OutputFile {
 public:
  explicit PosixOutputFile(int fd) : fd_(fd) {}
  ~PosixOutputFile() override {
    if (fd_ >= 0)
      close(fd_);
  }
  PosixOutputFile(const PosixOutputFile&) = delete;
  PosixOutputFile& operator=(const PosixOutputFile&) = delete;

  bool Write(const uint8_t* data, size_t size) override {
    while (size > 0) {
      const ssize_t n = write(fd_, data, size);
      if (n < 0 && errno == EINTR)
        continue;
      if (n <= 0)
        return false;
      data += n;
      size -= static_cast<size_t>(n);
    }
    return true;
  }

  bool Close() override {
    const int fd = fd_;
    fd_ = -1;
    return close(fd) == 0;
  }

 private:
  int fd_;
};

class PosixFileSink : public FileSink {
 public:
  bool MakeFolders(const std::u16string& path) override {
    const std::string utf8 = Utf16ToUtf8(path);
    for (size_t i = 1; i <= utf8.size(); ++i) {
      if (i != utf8.size() && utf8[i] != '/')
        continue;
      const std::string prefix = utf8.substr(0, i);
      if (mkdir(prefix.c_str(), 0755) != 0 && errno != EEXIST)
        return false;
    }
    struct stat st;
    return stat(utf8.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
  }

  std::unique_ptr<OutputFile> OpenForWrite(const std::u16string& path) override {
    const std::string utf8 = Utf16ToUtf8(path);
    // Unlinking first replaces a read-only file too, and never writes through a
    // link that happens to sit at the target's name.
    struct stat st;
    if (lstat(utf8.c_str(), &st) == 0 && !S_ISDIR(st.st_mode))
      unlink(utf8.c_str());
    const int fd = open(utf8.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
      return nullptr;
    return std::make_unique<PosixOutputFile>(fd);
  }

  void Remove(const std::u16string& path) override { unlink(Utf16ToUtf8(path).c_str()); }

  void SetDosAttributes(const std::u16string& path, uint32_t attributes, bool is_folder) override {
    // Only read-only has a meaning here; a folder keeps its write bit so that
    // later entries can still land in it.
    if (is_folder || !(attributes & kDosReadOnly))
      return;
    chmod(Utf16ToUtf8(path).c_str(), 0444);
  }
};

}  // namespace

std::unique_ptr<FileSink> NewNativeFileSink() {
  return std::make_unique<PosixFileSink>();
}

}  // namespace installer
