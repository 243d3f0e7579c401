// Where extracted entries go. The reader decides what to write and where; the
// sink only performs it, natively or not at all (for a dry run).
#ifndef TRANSFER_FILE_SINK_H_
#define TRANSFER_FILE_SINK_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace installer {

#ifdef _WIN32
inline constexpr char16_t kPathSeparator = u'\\';
#else
inline constexpr char16_t kPathSeparator = u'/';
#endif

// MS-DOS attribute bits as stored in an entry's external attributes.
enum DosAttribute : uint32_t {
  kDosReadOnly = 0x01,
  kDosHidden = 0x02,
  kDosSystem = 0x04,
  kDosDirectory = 0x10,
  kDosArchive = 0x20,
};

class OutputFile {
 public:
  virtual ~OutputFile() = default;
  virtual bool Write(const uint8_t* data, size_t size) = 0;
  // Flushes and closes; false when the data did not all reach the file.
  virtual bool Close() = 0;
};

class FileSink {
 public:
  virtual ~FileSink() = default;
  // Creates the folder and any missing parents; true when it exists afterwards.
  virtual bool MakeFolders(const std::u16string& path) = 0;
  // Creates the file, replacing an existing one whatever its attributes.
  virtual std::unique_ptr<OutputFile> OpenForWrite(const std::u16string& path) = 0;
  virtual void Remove(const std::u16string& path) = 0;
  // Applies the read-only, hidden, system and archive bits where the platform
  // has them.
  virtual void SetDosAttributes(const std::u16string& path,
                                uint32_t attributes,
                                bool is_folder) = 0;
};

// Writes to the real file system.
std::unique_ptr<FileSink> NewNativeFileSink();
// Accepts everything and writes nothing: decoding and checks still run in full.
std::unique_ptr<FileSink> NewDiscardingFileSink();

}  // namespace installer

#endif  // TRANSFER_FILE_SINK_H_
