// Fuzzes the whole reader on archives held in memory, and each legacy decoder
// on its own (the first byte picks which), with a sink that writes nothing.
#include <cstddef>
#include <cstdint>

#include "transfer/archive_file.h"
#include "transfer/byte_stream.h"
#include "transfer/file_sink.h"
#include "transfer/unzip_package.h"
#include "transfer/zip_decoders.h"

namespace installer {
namespace {

class MemorySource : public ByteSource {
 public:
  MemorySource(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  // Small pieces, so that codes straddle the refills.
  bool Next(const uint8_t** data, size_t* size) override {
    if (pos_ == size_)
      return false;
    const size_t n = size_ - pos_ < 7 ? size_ - pos_ : 7;
    *data = data_ + pos_;
    *size = n;
    pos_ += n;
    return true;
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};

class CountingSink : public ByteSink {
 public:
  bool Write(const uint8_t*, size_t size) override {
    written_ += size;
    return written_ <= (1u << 22);
  }

 private:
  size_t written_ = 0;
};

void DecodeAlone(uint8_t selector, const uint8_t* data, size_t size) {
  MemorySource in(data, size);
  CountingSink out;
  // A size that the data rarely reaches, to run the decoders to their input's end.
  const uint64_t limit = 1u << 20;
  switch (selector % 8) {
    case 0:
      InflateRaw(in, out);
      break;
    case 1:
      Unshrink(in, out, limit);
      break;
    case 2:
    case 3:
    case 4:
    case 5:
      Unreduce(in, out, limit, selector % 8 - 1);
      break;
    default:
      Explode(in, out, limit, static_cast<uint16_t>(selector & 0x06));
      break;
  }
}

}  // namespace
}  // namespace installer

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace installer;
  if (size == 0)
    return 0;
  if (data[0] >= 0xF0) {
    DecodeAlone(data[0], data + 1, size - 1);
    return 0;
  }
  MemoryArchiveFile archive(data, size);
  const auto sink = NewDiscardingFileSink();
  ExtractOptions options;
  options.password = "240135";
  options.threads = 1;
  ExtractArchive(archive, u"dest", *sink, options);
  return 0;
}
