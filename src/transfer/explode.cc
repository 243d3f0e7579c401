#include <algorithm>
#include <array>
#include <vector>

#include "transfer/bit_reader.h"
#include "transfer/output_window.h"
#include "transfer/zip_decoders.h"

namespace installer {

namespace {

constexpr uint32_t kInvalid = 0xFFFFFFFF;

// A Shannon-Fano tree as stored by the implode method: run-length coded bit
// lengths, codes assigned from the longest down, read first bit first.
class ShannonFanoTree {
 public:
  bool Read(BitReader& bits, int symbols) {
    const int bytes = static_cast<int>(bits.Read(8)) + 1;
    std::vector<int> lengths;
    for (int i = 0; i < bytes; ++i) {
      const uint32_t byte = bits.Read(8);
      const int count = static_cast<int>(byte >> 4) + 1;
      const int length = static_cast<int>(byte & 0x0F) + 1;
      for (int k = 0; k < count; ++k)
        lengths.push_back(length);
    }
    if (bits.overrun() || static_cast<int>(lengths.size()) != symbols)
      return false;
    Build(lengths);
    return true;
  }

  // The symbol, or kInvalid for a code the tree does not have.
  uint32_t Decode(BitReader& bits) const {
    const uint32_t entry = table_[bits.Peek(max_length_)];
    if (entry == kInvalid)
      return kInvalid;
    bits.Skip(static_cast<int>(entry >> 16));
    return entry & 0xFFFF;
  }

 private:
  void Build(const std::vector<int>& lengths) {
    const int n = static_cast<int>(lengths.size());
    std::vector<int> order(n);
    for (int i = 0; i < n; ++i)
      order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return lengths[a] < lengths[b]; });
    max_length_ = lengths[order[n - 1]];
    table_.assign(size_t{1} << max_length_, kInvalid);

    uint32_t code = 0;
    uint32_t increment = 0;
    int last_length = 0;
    for (int i = n - 1; i >= 0; --i) {
      code = (code + increment) & 0xFFFF;
      const int symbol = order[i];
      const int length = lengths[symbol];
      if (length != last_length) {
        last_length = length;
        increment = 1u << (16 - length);
      }
      // The code sits in the top bits of 16; the stream holds it first bit
      // first, so the table is indexed by its bits reversed.
      uint32_t reversed = 0;
      for (int b = 0; b < length; ++b)
        reversed |= ((code >> (15 - b)) & 1u) << b;
      for (uint32_t fill = reversed; fill < table_.size(); fill += 1u << length) {
        table_[fill] = static_cast<uint32_t>(symbol) | static_cast<uint32_t>(length) << 16;
      }
    }
  }

  std::vector<uint32_t> table_;
  int max_length_ = 1;
};

}  // namespace

DecodeStatus Explode(ByteSource& in, ByteSink& out, uint64_t size, uint16_t flags) {
  const bool large_dictionary = flags & 0x02;
  const bool literal_tree = flags & 0x04;
  BitReader bits(in);
  OutputWindow window(out, size);

  ShannonFanoTree literals, lengths, distances;
  if ((literal_tree && !literals.Read(bits, 256)) || !lengths.Read(bits, 64) ||
      !distances.Read(bits, 64)) {
    return DecodeStatus::kCorrupt;
  }
  const int low_distance_bits = large_dictionary ? 7 : 6;
  const uint32_t minimum_match = literal_tree ? 3 : 2;

  while (!window.full()) {
    if (bits.Read(1)) {
      const uint32_t literal = literal_tree ? literals.Decode(bits) : bits.Read(8);
      if (literal == kInvalid)
        return DecodeStatus::kCorrupt;
      window.Put(static_cast<uint8_t>(literal));
    } else {
      const uint32_t low = bits.Read(low_distance_bits);
      const uint32_t high = distances.Decode(bits);
      uint32_t length = lengths.Decode(bits);
      if (high == kInvalid || length == kInvalid)
        return DecodeStatus::kCorrupt;
      if (length == 63)
        length += bits.Read(8);
      window.Copy(((high << low_distance_bits) | low) + 1, length + minimum_match);
    }
    if (bits.overrun())
      return DecodeStatus::kCorrupt;
    if (window.failed())
      return DecodeStatus::kWriteFailed;
  }
  return window.Flush() ? DecodeStatus::kOk : DecodeStatus::kWriteFailed;
}

}  // namespace installer
