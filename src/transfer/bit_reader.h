#ifndef TRANSFER_BIT_READER_H_
#define TRANSFER_BIT_READER_H_

#include <cstddef>
#include <cstdint>

#include "transfer/byte_stream.h"

namespace installer {

// Bits least significant first, as the shrink, reduce and implode methods store
// them. Past the end of the input it reads zeros and remembers the overrun.
class BitReader {
 public:
  explicit BitReader(ByteSource& source) : source_(source) {}

  // n <= 32.
  uint32_t Peek(int n) {
    if (count_ < n)
      Fill();
    return static_cast<uint32_t>(bits_ & ((uint64_t{1} << n) - 1));
  }
  void Skip(int n) {
    if (count_ < n)
      Fill();
    bits_ >>= n;
    count_ -= n;
    if (n > real_bits_)
      overrun_ = true;
    real_bits_ = n > real_bits_ ? 0 : real_bits_ - n;
  }
  uint32_t Read(int n) {
    const uint32_t value = Peek(n);
    Skip(n);
    return value;
  }
  bool overrun() const { return overrun_; }

 private:
  void Fill() {
    while (count_ <= 56) {
      while (pos_ == size_ && !at_end_) {
        pos_ = 0;
        if (!source_.Next(&data_, &size_)) {
          at_end_ = true;
          size_ = 0;
        }
      }
      uint8_t byte = 0;
      if (!at_end_) {
        byte = data_[pos_++];
        real_bits_ += 8;
      }
      bits_ |= uint64_t{byte} << count_;
      count_ += 8;
    }
  }

  ByteSource& source_;
  const uint8_t* data_ = nullptr;
  size_t size_ = 0;
  size_t pos_ = 0;
  bool at_end_ = false;
  uint64_t bits_ = 0;
  int count_ = 0;
  int real_bits_ = 0;  // the zeros read past the end sit above these
  bool overrun_ = false;
};

}  // namespace installer

#endif  // TRANSFER_BIT_READER_H_
