// Unpacking the product's package into the install folder.
#ifndef TRANSFER_UNZIP_PACKAGE_H_
#define TRANSFER_UNZIP_PACKAGE_H_

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "transfer/file_sink.h"
#include "transfer/zip_archive.h"
#include "transfer/zip_extractor.h"

namespace installer {

// Receives the whole percentage of the package's bytes written so far: never
// decreasing, never above 100.
using ProgressHandler = std::function<void(int percent)>;

enum class ArchiveStatus {
  kOk,
  kCannotOpen,  // no such file, or not readable
  kNotZip,
  kDamaged,        // the directory cannot be read
  kNoDestination,  // the destination folder cannot be created
  kWriteFailed,    // a file could not be written; the extraction stopped there
};

const char* DescribeStatus(ArchiveStatus status);

struct ExtractOptions {
  std::string password;  // single-byte text in the ANSI code page
  ProgressHandler on_progress;
  // Runs on the calling thread between blocks (the UI pumps messages here).
  std::function<void()> on_idle;
  // Worker threads; 0 picks one per core (at most 4). With 1 everything runs on
  // the calling thread.
  unsigned threads = 0;
};

struct ExtractReport {
  ArchiveStatus status = ArchiveStatus::kCannotOpen;
  size_t files_extracted = 0;
  ZipDirectory directory;
  std::vector<EntryOutcome> outcomes;  // one per directory entry
};

// Extracts every entry it can; see EntryOutcome for why an entry is left out.
ExtractReport ExtractArchive(const ArchiveFile& archive,
                             const std::u16string& destination,
                             FileSink& sink,
                             const ExtractOptions& options);

// The install flow's call: true when at least one file was extracted completely
// and correctly, false otherwise (no message is ever shown). Folders are
// recreated, stored attributes applied, existing files replaced.
bool UnzipPackage(const std::u16string& archive_path,
                  const std::u16string& destination,
                  const std::u16string& password,
                  const ProgressHandler& on_progress);

// The report behind UnzipPackage, for tools that explain a false result.
ExtractReport UnzipPackageWithReport(const std::u16string& archive_path,
                                     const std::u16string& destination,
                                     const std::string& ansi_password,
                                     const ProgressHandler& on_progress,
                                     unsigned threads = 0);

// True when the report is a success in UnzipPackage's sense.
bool IsPackageExtracted(const ExtractReport& report);

}  // namespace installer

#endif  // TRANSFER_UNZIP_PACKAGE_H_
