// The two ends of an entry's decoder: decrypted compressed bytes come from a
// ByteSource, decompressed bytes go to a ByteSink.
#ifndef TRANSFER_BYTE_STREAM_H_
#define TRANSFER_BYTE_STREAM_H_

#include <cstddef>
#include <cstdint>

namespace installer {

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // The next run of bytes, valid until the following call. False at the end of
  // the data or on a read failure.
  virtual bool Next(const uint8_t** data, size_t* size) = 0;
};

class ByteSink {
 public:
  virtual ~ByteSink() = default;
  // False ends the decoding: the output cannot take (or must not get) more.
  virtual bool Write(const uint8_t* data, size_t size) = 0;
};

enum class DecodeStatus { kOk, kCorrupt, kWriteFailed };

}  // namespace installer

#endif  // TRANSFER_BYTE_STREAM_H_
