#include "transfer/zip_archive.h"

#include <zlib.h>

#include <algorithm>
#include <cstdint>

#include "common/text.h"
#include "transfer/file_sink.h"

namespace installer {

namespace {

constexpr uint32_t kLocalHeaderSignature = 0x04034b50;
constexpr uint32_t kCentralHeaderSignature = 0x02014b50;
constexpr uint32_t kEndSignature = 0x06054b50;
constexpr uint32_t kZip64EndSignature = 0x06064b50;
constexpr uint32_t kZip64LocatorSignature = 0x07064b50;
constexpr size_t kEndSize = 22;
constexpr size_t kZip64EndSize = 56;
constexpr size_t kZip64LocatorSize = 20;
constexpr size_t kCentralHeaderSize = 46;
constexpr size_t kLocalHeaderSize = 30;
constexpr uint16_t kExtraZip64 = 0x0001;
constexpr uint16_t kExtraWinZipAes = 0x9901;
constexpr uint16_t kExtraUnicodePath = 0x7075;
constexpr uint8_t kHostUnix = 3;

// Little-endian fields of a record held in memory; reads past the end give 0
// and mark the reader as overrun instead of touching memory they do not own.
class FieldReader {
 public:
  FieldReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}

  uint64_t Read(size_t bytes) {
    if (bytes > size_ - pos_) {
      overrun_ = true;
      pos_ = size_;
      return 0;
    }
    uint64_t value = 0;
    for (size_t i = 0; i < bytes; ++i)
      value |= uint64_t{data_[pos_ + i]} << (8 * i);
    pos_ += bytes;
    return value;
  }
  uint16_t U16() { return static_cast<uint16_t>(Read(2)); }
  uint32_t U32() { return static_cast<uint32_t>(Read(4)); }
  uint64_t U64() { return Read(8); }
  std::string Bytes(size_t count) {
    if (count > size_ - pos_) {
      overrun_ = true;
      pos_ = size_;
      return {};
    }
    std::string out(reinterpret_cast<const char*>(data_ + pos_), count);
    pos_ += count;
    return out;
  }
  size_t remaining() const { return size_ - pos_; }
  bool overrun() const { return overrun_; }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
  bool overrun_ = false;
};

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool IsValidUtf8(const std::string& text) {
  const auto* p = reinterpret_cast<const uint8_t*>(text.data());
  const size_t n = text.size();
  for (size_t i = 0; i < n;) {
    const uint8_t b = p[i];
    size_t extra = 0;
    uint32_t cp = 0;
    if (b < 0x80) {
      ++i;
      continue;
    } else if ((b & 0xE0) == 0xC0) {
      extra = 1;
      cp = b & 0x1F;
    } else if ((b & 0xF0) == 0xE0) {
      extra = 2;
      cp = b & 0x0F;
    } else if ((b & 0xF8) == 0xF0) {
      extra = 3;
      cp = b & 0x07;
    } else {
      return false;
    }
    if (n - i <= extra)
      return false;
    for (size_t k = 1; k <= extra; ++k) {
      if ((p[i + k] & 0xC0) != 0x80)
        return false;
      cp = (cp << 6) | (p[i + k] & 0x3F);
    }
    static constexpr uint32_t kMinimum[] = {0, 0x80, 0x800, 0x10000};
    if (cp < kMinimum[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
      return false;
    i += extra + 1;
  }
  return true;
}

// Without the UTF-8 flag a name is in the OEM code page, except that Unix
// tools write the bytes of their (nowadays UTF-8) locale: a name from a Unix
// host that is valid UTF-8 is taken as such, as a Unix unzip shows it.
std::u16string DecodeName(const std::string& raw, uint16_t flags, uint16_t version_made_by) {
  if (flags & kZipFlagUtf8)
    return Utf8ToUtf16(raw);
  if ((version_made_by >> 8) == kHostUnix && IsValidUtf8(raw))
    return Utf8ToUtf16(raw);
  return OemToUtf16(raw);
}

uint32_t Le32(const uint8_t* p) {
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

bool ReadSignature(const ArchiveFile& file, uint64_t offset, uint32_t signature) {
  uint8_t bytes[4];
  return file.ReadAt(offset, bytes, 4) && Le32(bytes) == signature;
}

struct EndRecord {
  uint64_t position = 0;  // where the record that follows the central directory sits
  uint64_t entries = 0;
  uint64_t directory_size = 0;
  uint64_t directory_offset = 0;
  std::string comment;
};

// The end record is the last signature whose comment fits inside the file.
bool FindEndRecord(const ArchiveFile& file, EndRecord* end, uint64_t* end_position) {
  const uint64_t size = file.Size();
  if (size < kEndSize)
    return false;
  const uint64_t window = std::min<uint64_t>(size, kEndSize + 0xFFFF);
  std::string tail(window, '\0');
  if (!file.ReadAt(size - window, tail.data(), window))
    return false;
  const auto* bytes = reinterpret_cast<const uint8_t*>(tail.data());
  for (size_t i = window - kEndSize + 1; i-- > 0;) {
    if (Le32(bytes + i) != kEndSignature)
      continue;
    FieldReader record(bytes + i + 4, window - i - 4);
    record.U16();  // this disk
    record.U16();  // disk of the central directory
    record.U16();  // entries on this disk
    end->entries = record.U16();
    end->directory_size = record.U32();
    end->directory_offset = record.U32();
    const uint16_t comment_size = record.U16();
    if (comment_size > record.remaining())
      continue;
    end->comment = record.Bytes(comment_size);
    *end_position = size - window + i;
    end->position = *end_position;
    return true;
  }
  return false;
}

// Replaces the end values by the ZIP64 ones when a locator precedes the end
// record. False when the locator is there but leads nowhere.
bool ApplyZip64End(const ArchiveFile& file, uint64_t end_position, EndRecord* end) {
  if (end_position < kZip64LocatorSize)
    return true;
  const uint64_t locator_position = end_position - kZip64LocatorSize;
  uint8_t locator[kZip64LocatorSize];
  if (!file.ReadAt(locator_position, locator, sizeof(locator)) ||
      Le32(locator) != kZip64LocatorSignature) {
    return true;
  }
  FieldReader fields(locator + 4, sizeof(locator) - 4);
  fields.U32();  // disk of the ZIP64 end record
  const uint64_t recorded = fields.U64();
  // Data put before the archive (a self-extractor stub) shifts every offset;
  // the record normally sits right before its locator.
  uint64_t actual = recorded;
  if (recorded > locator_position || !ReadSignature(file, recorded, kZip64EndSignature)) {
    if (locator_position < kZip64EndSize)
      return false;
    actual = locator_position - kZip64EndSize;
    if (!ReadSignature(file, actual, kZip64EndSignature))
      return false;
  }
  uint8_t record[kZip64EndSize];
  if (!file.ReadAt(actual, record, sizeof(record)))
    return false;
  FieldReader values(record + 4, sizeof(record) - 4);
  values.U64();  // size of the rest of the record
  values.U16();  // version made by
  values.U16();  // version needed
  values.U32();  // this disk
  values.U32();  // disk of the central directory
  values.U64();  // entries on this disk
  end->entries = values.U64();
  end->directory_size = values.U64();
  end->directory_offset = values.U64();
  end->position = actual;
  return true;
}

void ApplyExtraFields(const std::string& extra, ZipEntry* entry) {
  FieldReader fields(reinterpret_cast<const uint8_t*>(extra.data()), extra.size());
  while (fields.remaining() >= 4) {
    const uint16_t id = fields.U16();
    const uint16_t size = fields.U16();
    if (size > fields.remaining())
      break;
    const std::string body = fields.Bytes(size);
    FieldReader value(reinterpret_cast<const uint8_t*>(body.data()), body.size());
    switch (id) {
      case kExtraZip64:
        // Only the fields whose fixed-size slot overflowed are present, in order.
        if (entry->uncompressed_size == 0xFFFFFFFF && value.remaining() >= 8) {
          entry->uncompressed_size = value.U64();
        }
        if (entry->compressed_size == 0xFFFFFFFF && value.remaining() >= 8) {
          entry->compressed_size = value.U64();
        }
        if (entry->local_header_offset == 0xFFFFFFFF && value.remaining() >= 8) {
          entry->local_header_offset = value.U64();
        }
        break;
      case kExtraWinZipAes:
        if (body.size() >= 7) {
          entry->aes_version = value.U16();
          value.U16();  // vendor "AE"
          entry->aes_strength = static_cast<uint8_t>(value.Read(1));
          entry->method = value.U16();
        }
        break;
      case kExtraUnicodePath:
        // Trusted only while it still matches the name it was written for.
        if (body.size() >= 5 && value.Read(1) == 1) {
          const uint32_t name_crc = value.U32();
          const auto* raw = reinterpret_cast<const Bytef*>(entry->raw_name.data());
          if (name_crc == crc32(0, raw, static_cast<uInt>(entry->raw_name.size()))) {
            entry->name = Utf8ToUtf16(body.substr(5));
          }
        }
        break;
      default:
        break;
    }
  }
}

}  // namespace

uint32_t ZipEntry::DosAttributes() const {
  uint32_t attributes = external_attributes & 0xFF;
  const uint32_t mode = external_attributes >> 16;
  if ((version_made_by >> 8) == kHostUnix && mode != 0) {
    attributes &= ~uint32_t{kDosReadOnly};
    if (!(mode & 0200))
      attributes |= kDosReadOnly;
  }
  return attributes & (kDosReadOnly | kDosHidden | kDosSystem | kDosArchive);
}

ZipDirectory ReadZipDirectory(const ArchiveFile& file) {
  ZipDirectory directory;
  EndRecord end;
  uint64_t end_position = 0;
  if (!FindEndRecord(file, &end, &end_position))
    return directory;  // not a ZIP
  directory.status = ZipOpenStatus::kDamaged;
  directory.comment = end.comment;
  if (!ApplyZip64End(file, end_position, &end))
    return directory;

  // The central directory ends where the end record begins; anything in front
  // of the archive moves both by the same amount.
  if (end.directory_size > end.position)
    return directory;
  const uint64_t directory_position = end.position - end.directory_size;
  if (end.directory_offset > directory_position)
    return directory;
  uint64_t bias = directory_position - end.directory_offset;
  if (bias != 0 && end.directory_size != 0 &&
      ReadSignature(file, end.directory_offset, kCentralHeaderSignature)) {
    bias = 0;
  }
  // Held in memory whole; a 32-bit process cannot hold more than it can count.
  if (end.directory_size > file.Size() || end.directory_size > SIZE_MAX / 2)
    return directory;
  std::string central(end.directory_size, '\0');
  if (!file.ReadAt(end.directory_offset + bias, central.data(), central.size())) {
    return directory;
  }

  FieldReader records(reinterpret_cast<const uint8_t*>(central.data()), central.size());
  // The count can lie; the directory's bytes bound the work either way.
  for (uint64_t i = 0; i < end.entries; ++i) {
    if (records.remaining() < kCentralHeaderSize)
      return directory;
    if (records.U32() != kCentralHeaderSignature)
      return directory;
    ZipEntry entry;
    entry.version_made_by = records.U16();
    records.U16();  // version needed
    entry.flags = records.U16();
    entry.method = records.U16();
    entry.dos_time = records.U16();
    entry.dos_date = records.U16();
    entry.crc32 = records.U32();
    entry.compressed_size = records.U32();
    entry.uncompressed_size = records.U32();
    const uint16_t name_size = records.U16();
    const uint16_t extra_size = records.U16();
    const uint16_t comment_size = records.U16();
    records.U16();  // disk where the entry starts: archives here have one
    records.U16();  // internal attributes
    entry.external_attributes = records.U32();
    entry.local_header_offset = records.U32();
    entry.raw_name = records.Bytes(name_size);
    const std::string extra = records.Bytes(extra_size);
    records.Bytes(comment_size);
    if (records.overrun())
      return directory;

    entry.name = DecodeName(entry.raw_name, entry.flags, entry.version_made_by);
    const uint16_t stored_method = entry.method;
    ApplyExtraFields(extra, &entry);
    if (stored_method != kMethodWinZipAes)
      entry.method = stored_method;

    if (entry.flags & kZipFlagEncrypted) {
      if (entry.flags & kZipFlagStrongEncryption) {
        entry.encryption = ZipEncryption::kUnsupported;
      } else if (stored_method == kMethodWinZipAes) {
        entry.encryption = entry.aes_strength >= 1 && entry.aes_strength <= 3 &&
                                   (entry.aes_version == 1 || entry.aes_version == 2)
                               ? ZipEncryption::kWinZipAes
                               : ZipEncryption::kUnsupported;
      } else {
        entry.encryption = ZipEncryption::kTraditional;
      }
    } else if (stored_method == kMethodWinZipAes) {
      entry.encryption = ZipEncryption::kUnsupported;
    }
    if (entry.local_header_offset > UINT64_MAX - bias)
      return directory;
    entry.local_header_offset += bias;
    directory.entries.push_back(std::move(entry));
  }
  directory.status = ZipOpenStatus::kOk;
  return directory;
}

bool LocateEntryData(const ArchiveFile& file, const ZipEntry& entry, uint64_t* data_offset) {
  uint8_t header[kLocalHeaderSize];
  if (!file.ReadAt(entry.local_header_offset, header, sizeof(header)))
    return false;
  FieldReader fields(header, sizeof(header));
  if (fields.U32() != kLocalHeaderSignature)
    return false;
  fields.Bytes(22);
  const uint64_t name_size = fields.U16();
  const uint64_t extra_size = fields.U16();
  const uint64_t start = entry.local_header_offset + kLocalHeaderSize + name_size + extra_size;
  const uint64_t size = file.Size();
  if (start > size || entry.compressed_size > size - start)
    return false;
  *data_offset = start;
  return true;
}

}  // namespace installer
