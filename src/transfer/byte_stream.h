// The two ends of an entry's decoder: decrypted compressed bytes come from a
// ByteSource, decompressed bytes go to a ByteSink. The legacy methods also use
// the LSB-first bit reader and the output window below.
#ifndef TRANSFER_BYTE_STREAM_H_
#define TRANSFER_BYTE_STREAM_H_

#include <cstddef>
#include <cstdint>
#include <vector>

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

#endif  // TRANSFER_BYTE_STREAM_H_
