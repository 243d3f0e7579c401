#include <array>

#include "transfer/bit_reader.h"
#include "transfer/output_window.h"
#include "transfer/zip_decoders.h"

namespace installer {

namespace {

constexpr uint8_t kRunMarker = 0x90;

// Bits needed to index a follower set of n bytes (at least one).
int IndexBits(int n) {
  int bits = 1;
  while ((1 << bits) < n)
    ++bits;
  return bits;
}

}  // namespace

DecodeStatus Unreduce(ByteSource& in, ByteSink& out, uint64_t size, int factor) {
  if (factor < 1 || factor > 4)
    return DecodeStatus::kCorrupt;
  BitReader bits(in);
  OutputWindow window(out, size);

  std::array<std::array<uint8_t, 64>, 256> followers{};
  std::array<int, 256> follower_count{};
  for (int j = 255; j >= 0; --j) {
    follower_count[j] = static_cast<int>(bits.Read(6));
    for (int i = 0; i < follower_count[j]; ++i) {
      followers[j][i] = static_cast<uint8_t>(bits.Read(8));
    }
  }
  if (bits.overrun())
    return DecodeStatus::kCorrupt;

  const uint32_t length_mask = 0x7Fu >> (factor - 1);
  enum class State { kLiteral, kMarker, kLongLength, kDistance } state = State::kLiteral;
  uint8_t last = 0;
  uint32_t marker_value = 0;
  uint32_t length = 0;

  while (!window.full()) {
    uint8_t byte;
    const int n = follower_count[last];
    if (n == 0 || bits.Read(1)) {
      byte = static_cast<uint8_t>(bits.Read(8));
    } else {
      const uint32_t index = bits.Read(IndexBits(n));
      if (index >= static_cast<uint32_t>(n))
        return DecodeStatus::kCorrupt;
      byte = followers[last][index];
    }
    if (bits.overrun())
      return DecodeStatus::kCorrupt;
    last = byte;

    switch (state) {
      case State::kLiteral:
        if (byte == kRunMarker) {
          state = State::kMarker;
        } else {
          window.Put(byte);
        }
        break;
      case State::kMarker:
        if (byte == 0) {
          window.Put(kRunMarker);
          state = State::kLiteral;
        } else {
          marker_value = byte;
          length = byte & length_mask;
          state = length == length_mask ? State::kLongLength : State::kDistance;
        }
        break;
      case State::kLongLength:
        length += byte;
        state = State::kDistance;
        break;
      case State::kDistance: {
        const uint32_t distance = ((marker_value >> (8 - factor)) << 8) + byte + 1;
        window.Copy(distance, length + 3);
        state = State::kLiteral;
        break;
      }
    }
    if (window.failed())
      return DecodeStatus::kWriteFailed;
  }
  return window.Flush() ? DecodeStatus::kOk : DecodeStatus::kWriteFailed;
}

}  // namespace installer
