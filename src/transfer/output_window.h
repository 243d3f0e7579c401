#ifndef TRANSFER_OUTPUT_WINDOW_H_
#define TRANSFER_OUTPUT_WINDOW_H_

#include <cstddef>
#include <cstdint>
#include <vector>

#include "transfer/byte_stream.h"

namespace installer {

// Output of the LZ-style legacy methods: a 64 KiB circular history that is
// also the write buffer. Stops at the entry's declared size.
class OutputWindow {
 public:
  OutputWindow(ByteSink& sink, uint64_t limit) : sink_(sink), limit_(limit), buffer_(kSize) {}

  bool full() const { return written_ == limit_; }
  bool failed() const { return failed_; }

  void Put(uint8_t byte) {
    if (written_ == limit_)
      return;
    buffer_[pos_++] = byte;
    ++written_;
    if (pos_ == kSize)
      FlushAll();
  }
  // Bytes before the start of the output read as zeros, as the historical
  // decoders did.
  void Copy(uint32_t distance, uint32_t length) {
    for (uint32_t i = 0; i < length && written_ < limit_; ++i) {
      const uint8_t byte =
          distance > written_ ? 0 : buffer_[(pos_ + kSize - distance) & (kSize - 1)];
      Put(byte);
    }
  }
  bool Flush() {
    if (!failed_ && pos_ > flushed_) {
      failed_ = !sink_.Write(buffer_.data() + flushed_, pos_ - flushed_);
    }
    flushed_ = pos_;
    return !failed_;
  }

 private:
  static constexpr size_t kSize = 1 << 16;
  void FlushAll() {
    Flush();
    pos_ = flushed_ = 0;
  }

  ByteSink& sink_;
  uint64_t limit_;
  uint64_t written_ = 0;
  std::vector<uint8_t> buffer_;
  size_t pos_ = 0;
  size_t flushed_ = 0;
  bool failed_ = false;
};

}  // namespace installer

#endif  // TRANSFER_OUTPUT_WINDOW_H_
