// Extracts one entry of an archive to one file: locate its data, check the
// password, decrypt, decompress, and keep the file only when every check holds.
#ifndef TRANSFER_ZIP_EXTRACTOR_H_
#define TRANSFER_ZIP_EXTRACTOR_H_

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "transfer/archive_file.h"
#include "transfer/file_sink.h"
#include "transfer/zip_archive.h"

namespace installer {

enum class EntryOutcome {
  kExtracted,
  kFolder,      // a folder entry, recreated
  kUnsafeName,  // would land outside the destination, or names a device
  kUnsupportedMethod,
  kUnsupportedEncryption,
  kWrongPassword,
  kChecksumMismatch,  // CRC-32 of the output differs: output deleted
  kAuthCodeMismatch,  // WinZip AES authentication failed: output deleted
  kDamaged,           // data contradicts the directory: output deleted
  kWriteFailed,       // the output file could not be created or written
  kNotAttempted,      // the extraction stopped before this entry
};

// A short English reason ("wrong password") for tools and logs.
const char* DescribeOutcome(EntryOutcome outcome);

bool IsSupportedMethod(uint16_t method);

// One per worker thread: owns the buffers, so memory does not grow with the
// entries' sizes.
class EntryExtractor {
 public:
  // Called after each block of output written, with its size, on the worker's
  // thread.
  using BlockWritten = std::function<void(uint64_t bytes)>;
  // Makes sure the output's folder exists; called only once the entry has
  // passed its checks, so a wrong password leaves no empty folders behind.
  using MakeFolder = std::function<bool(const std::u16string& folder)>;

  EntryExtractor(const ArchiveFile& archive,
                 FileSink& sink,
                 std::string password,
                 BlockWritten on_block,
                 MakeFolder make_folder);

  EntryOutcome Extract(const ZipEntry& entry,
                       const std::u16string& output_path,
                       const std::u16string& folder);

 private:
  const ArchiveFile& archive_;
  FileSink& sink_;
  std::string password_;
  BlockWritten on_block_;
  MakeFolder make_folder_;
  std::vector<uint8_t> input_buffer_;
};

}  // namespace installer

#endif  // TRANSFER_ZIP_EXTRACTOR_H_
