#include <zlib.h>

#include <memory>
#include <vector>

#include "transfer/zip_decoders.h"

namespace installer {

namespace {

struct InflateStream {
  InflateStream() { ok = inflateInit2(&z, -MAX_WBITS) == Z_OK; }
  ~InflateStream() {
    if (ok)
      inflateEnd(&z);
  }
  InflateStream(const InflateStream&) = delete;
  InflateStream& operator=(const InflateStream&) = delete;
  z_stream z = {};
  bool ok = false;
};

constexpr size_t kOutputSize = 256 * 1024;

}  // namespace

DecodeStatus CopyStored(ByteSource& in, ByteSink& out) {
  const uint8_t* data = nullptr;
  size_t size = 0;
  while (in.Next(&data, &size)) {
    if (size && !out.Write(data, size))
      return DecodeStatus::kWriteFailed;
  }
  return DecodeStatus::kOk;
}

DecodeStatus InflateRaw(ByteSource& in, ByteSink& out) {
  auto stream = std::make_unique<InflateStream>();
  if (!stream->ok)
    return DecodeStatus::kCorrupt;
  z_stream& z = stream->z;
  std::vector<uint8_t> output(kOutputSize);
  int result = Z_OK;
  while (result != Z_STREAM_END) {
    if (z.avail_in == 0) {
      const uint8_t* data = nullptr;
      size_t size = 0;
      if (!in.Next(&data, &size))
        return DecodeStatus::kCorrupt;  // ended too soon
      z.next_in = const_cast<Bytef*>(data);
      z.avail_in = static_cast<uInt>(size);
      continue;
    }
    z.next_out = output.data();
    z.avail_out = static_cast<uInt>(output.size());
    result = inflate(&z, Z_NO_FLUSH);
    if (result != Z_OK && result != Z_STREAM_END && result != Z_BUF_ERROR) {
      return DecodeStatus::kCorrupt;
    }
    const size_t produced = output.size() - z.avail_out;
    if (produced && !out.Write(output.data(), produced))
      return DecodeStatus::kWriteFailed;
  }
  return DecodeStatus::kOk;
}

}  // namespace installer
