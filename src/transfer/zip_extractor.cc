#include "transfer/zip_extractor.h"

#include <zlib.h>

#include <algorithm>
#include <memory>

#include "transfer/aes_ctr.h"
#include "transfer/zip_crypto.h"
#include "transfer/zip_decoders.h"

namespace installer {

namespace {

constexpr size_t kInputBufferSize = 256 * 1024;

// The entry's stored bytes, decrypted on the way.
class EntryInput : public ByteSource {
 public:
  EntryInput(const ArchiveFile& archive,
             uint64_t offset,
             uint64_t size,
             std::vector<uint8_t>& buffer)
      : archive_(archive), offset_(offset), remaining_(size), buffer_(buffer) {}

  void set_zip_crypto(ZipCryptoDecryptor* decryptor) { zip_crypto_ = decryptor; }
  void set_aes(WinZipAesDecryptor* decryptor) { aes_ = decryptor; }
  bool failed() const { return failed_; }

  bool Next(const uint8_t** data, size_t* size) override {
    if (remaining_ == 0 || failed_)
      return false;
    const size_t n = static_cast<size_t>(std::min<uint64_t>(remaining_, buffer_.size()));
    if (!archive_.ReadAt(offset_, buffer_.data(), n)) {
      failed_ = true;
      return false;
    }
    offset_ += n;
    remaining_ -= n;
    if (zip_crypto_)
      zip_crypto_->Decrypt(buffer_.data(), n);
    if (aes_ && !aes_->Decrypt(buffer_.data(), n)) {
      failed_ = true;
      return false;
    }
    *data = buffer_.data();
    *size = n;
    return true;
  }

 private:
  const ArchiveFile& archive_;
  uint64_t offset_;
  uint64_t remaining_;
  std::vector<uint8_t>& buffer_;
  ZipCryptoDecryptor* zip_crypto_ = nullptr;
  WinZipAesDecryptor* aes_ = nullptr;
  bool failed_ = false;
};

// The output file, guarded by the declared size and summed by CRC-32.
class EntryOutput : public ByteSink {
 public:
  EntryOutput(OutputFile& file, uint64_t limit, const EntryExtractor::BlockWritten& on_block)
      : file_(file), limit_(limit), on_block_(on_block) {}

  bool Write(const uint8_t* data, size_t size) override {
    if (size > limit_ - written_) {
      too_long_ = true;
      return false;
    }
    crc_ = crc32(crc_, data, static_cast<uInt>(size));
    if (!file_.Write(data, size)) {
      write_failed_ = true;
      return false;
    }
    written_ += size;
    if (on_block_)
      on_block_(size);
    return true;
  }

  uint64_t written() const { return written_; }
  uint32_t crc() const { return static_cast<uint32_t>(crc_); }
  bool too_long() const { return too_long_; }
  bool write_failed() const { return write_failed_; }

 private:
  OutputFile& file_;
  uint64_t limit_;
  const EntryExtractor::BlockWritten& on_block_;
  uint64_t written_ = 0;
  uLong crc_ = crc32(0, nullptr, 0);
  bool too_long_ = false;
  bool write_failed_ = false;
};

DecodeStatus Decode(const ZipEntry& entry, ByteSource& in, ByteSink& out) {
  switch (entry.method) {
    case kMethodStored:
      return CopyStored(in, out);
    case kMethodDeflated:
      return InflateRaw(in, out);
    case kMethodShrunk:
      return Unshrink(in, out, entry.uncompressed_size);
    case kMethodImploded:
      return Explode(in, out, entry.uncompressed_size, entry.flags);
    default:
      return Unreduce(in, out, entry.uncompressed_size, entry.method - kMethodReduced1 + 1);
  }
}

}  // namespace

const char* DescribeOutcome(EntryOutcome outcome) {
  switch (outcome) {
    case EntryOutcome::kExtracted:
      return "extracted";
    case EntryOutcome::kFolder:
      return "folder";
    case EntryOutcome::kUnsafeName:
      return "unsafe name (outside the destination, or a device or stream)";
    case EntryOutcome::kUnsupportedMethod:
      return "unsupported compression method";
    case EntryOutcome::kUnsupportedEncryption:
      return "unsupported encryption";
    case EntryOutcome::kWrongPassword:
      return "wrong password";
    case EntryOutcome::kChecksumMismatch:
      return "CRC-32 mismatch";
    case EntryOutcome::kAuthCodeMismatch:
      return "authentication code mismatch";
    case EntryOutcome::kDamaged:
      return "damaged data";
    case EntryOutcome::kWriteFailed:
      return "cannot write the file";
    case EntryOutcome::kNotAttempted:
      return "not attempted";
  }
  return "unknown";
}

bool IsSupportedMethod(uint16_t method) {
  return method == kMethodStored || method == kMethodDeflated || method == kMethodShrunk ||
         (method >= kMethodReduced1 && method <= kMethodReduced4) || method == kMethodImploded;
}

EntryExtractor::EntryExtractor(const ArchiveFile& archive,
                               FileSink& sink,
                               std::string password,
                               BlockWritten on_block,
                               MakeFolder make_folder)
    : archive_(archive),
      sink_(sink),
      password_(std::move(password)),
      on_block_(std::move(on_block)),
      make_folder_(std::move(make_folder)),
      input_buffer_(kInputBufferSize) {}

EntryOutcome EntryExtractor::Extract(const ZipEntry& entry,
                                     const std::u16string& output_path,
                                     const std::u16string& folder) {
  if (entry.encryption == ZipEncryption::kUnsupported) {
    return EntryOutcome::kUnsupportedEncryption;
  }
  if (!IsSupportedMethod(entry.method))
    return EntryOutcome::kUnsupportedMethod;

  uint64_t offset = 0;
  if (!LocateEntryData(archive_, entry, &offset))
    return EntryOutcome::kDamaged;
  uint64_t size = entry.compressed_size;

  // The password is checked before anything is created.
  std::unique_ptr<ZipCryptoDecryptor> zip_crypto;
  std::unique_ptr<WinZipAesDecryptor> aes;
  uint8_t auth_code[WinZipAesDecryptor::kAuthCodeSize] = {};
  if (entry.encryption == ZipEncryption::kTraditional) {
    uint8_t header[ZipCryptoDecryptor::kHeaderSize];
    if (size < sizeof(header) || !archive_.ReadAt(offset, header, sizeof(header))) {
      return EntryOutcome::kDamaged;
    }
    zip_crypto = std::make_unique<ZipCryptoDecryptor>(password_);
    const uint8_t check = (entry.flags & kZipFlagDataDescriptor)
                              ? static_cast<uint8_t>(entry.dos_time >> 8)
                              : static_cast<uint8_t>(entry.crc32 >> 24);
    if (!zip_crypto->CheckHeader(header, check))
      return EntryOutcome::kWrongPassword;
    offset += sizeof(header);
    size -= sizeof(header);
  } else if (entry.encryption == ZipEncryption::kWinZipAes) {
    const size_t salt_size = WinZipAesDecryptor::SaltSize(entry.aes_strength);
    const size_t overhead =
        salt_size + WinZipAesDecryptor::kVerifierSize + WinZipAesDecryptor::kAuthCodeSize;
    uint8_t salt_and_verifier[16 + WinZipAesDecryptor::kVerifierSize];
    if (size < overhead ||
        !archive_.ReadAt(offset, salt_and_verifier,
                         salt_size + WinZipAesDecryptor::kVerifierSize) ||
        !archive_.ReadAt(offset + size - sizeof(auth_code), auth_code, sizeof(auth_code))) {
      return EntryOutcome::kDamaged;
    }
    aes = WinZipAesDecryptor::Create(password_, entry.aes_strength, salt_and_verifier,
                                     salt_and_verifier + salt_size);
    if (!aes)
      return EntryOutcome::kWrongPassword;
    offset += salt_size + WinZipAesDecryptor::kVerifierSize;
    size -= overhead;
  }

  if (make_folder_ && !make_folder_(folder))
    return EntryOutcome::kWriteFailed;
  std::unique_ptr<OutputFile> file = sink_.OpenForWrite(output_path);
  if (!file)
    return EntryOutcome::kWriteFailed;

  EntryInput input(archive_, offset, size, input_buffer_);
  input.set_zip_crypto(zip_crypto.get());
  input.set_aes(aes.get());
  EntryOutput output(*file, entry.uncompressed_size, on_block_);
  const DecodeStatus status = Decode(entry, input, output);

  EntryOutcome outcome = EntryOutcome::kExtracted;
  const bool data_ok = status == DecodeStatus::kOk && !input.failed() && !output.too_long() &&
                       output.written() == entry.uncompressed_size;
  if (output.write_failed()) {
    outcome = EntryOutcome::kWriteFailed;
  } else if (aes) {
    // The code covers all the cipher text, also what the decoder left unread,
    // and it tells tampering apart from damage that happened to decode.
    const uint8_t* rest = nullptr;
    size_t rest_size = 0;
    while (input.Next(&rest, &rest_size)) {
    }
    if (input.failed()) {
      outcome = EntryOutcome::kDamaged;
    } else if (!aes->CheckAuthCode(auth_code)) {
      outcome = EntryOutcome::kAuthCodeMismatch;
    } else if (!data_ok) {
      outcome = EntryOutcome::kDamaged;
    } else if (entry.aes_version == 1 && output.crc() != entry.crc32) {
      outcome = EntryOutcome::kChecksumMismatch;
    }
  } else if (!data_ok) {
    outcome = EntryOutcome::kDamaged;
  } else if (output.crc() != entry.crc32) {
    outcome = EntryOutcome::kChecksumMismatch;
  }
  const bool closed = file->Close();
  if (outcome == EntryOutcome::kExtracted && !closed)
    outcome = EntryOutcome::kWriteFailed;

  if (outcome != EntryOutcome::kExtracted) {
    sink_.Remove(output_path);
    return outcome;
  }
  sink_.SetDosAttributes(output_path, entry.DosAttributes(), false);
  return EntryOutcome::kExtracted;
}

}  // namespace installer
