// The directory of a ZIP archive: the end records (plain and ZIP64), the central
// directory and the extra fields the reader acts on.
#ifndef TRANSFER_ZIP_ARCHIVE_H_
#define TRANSFER_ZIP_ARCHIVE_H_

#include <cstdint>
#include <string>
#include <vector>

#include "transfer/archive_file.h"

namespace installer {

enum ZipFlag : uint16_t {
  kZipFlagEncrypted = 0x0001,
  kZipFlagDataDescriptor = 0x0008,
  kZipFlagStrongEncryption = 0x0040,
  kZipFlagUtf8 = 0x0800,
};

enum ZipMethod : uint16_t {
  kMethodStored = 0,
  kMethodShrunk = 1,
  kMethodReduced1 = 2,
  kMethodReduced4 = 5,
  kMethodImploded = 6,
  kMethodDeflated = 8,
  kMethodWinZipAes = 99,
};

enum class ZipEncryption { kNone, kTraditional, kWinZipAes, kUnsupported };

struct ZipEntry {
  std::u16string name;  // as stored, decoded (UTF-8 or the OEM code page)
  std::string raw_name;
  uint16_t version_made_by = 0;
  uint16_t flags = 0;
  // The method of the stored data; for WinZip AES the method under the
  // encryption, not 99.
  uint16_t method = 0;
  uint16_t dos_time = 0;
  uint16_t dos_date = 0;
  uint32_t crc32 = 0;
  uint64_t compressed_size = 0;
  uint64_t uncompressed_size = 0;
  uint64_t local_header_offset = 0;  // already corrected for data before the archive
  uint32_t external_attributes = 0;
  ZipEncryption encryption = ZipEncryption::kNone;
  uint16_t aes_version = 0;  // 1 (AE-1) or 2 (AE-2)
  uint8_t aes_strength = 0;  // 1, 2, 3: 128, 192, 256 bits

  bool is_folder() const { return !name.empty() && (name.back() == u'/' || name.back() == u'\\'); }
  // MS-DOS attribute bits, derived from the Unix mode for archives made there.
  uint32_t DosAttributes() const;
};

enum class ZipOpenStatus { kOk, kNotZip, kDamaged };

struct ZipDirectory {
  ZipOpenStatus status = ZipOpenStatus::kNotZip;
  std::vector<ZipEntry> entries;
  std::string comment;
};

ZipDirectory ReadZipDirectory(const ArchiveFile& file);

// Where the data of an entry starts, from its local header; false when the
// header is missing or the data would run past the end of the archive.
bool LocateEntryData(const ArchiveFile& file, const ZipEntry& entry, uint64_t* data_offset);

}  // namespace installer

#endif  // TRANSFER_ZIP_ARCHIVE_H_
