#include <vector>

#include "transfer/bit_reader.h"
#include "transfer/output_window.h"
#include "transfer/zip_decoders.h"

namespace installer {

namespace {

constexpr int kFirstCode = 257;
constexpr int kTableSize = 1 << 13;
constexpr int kMaxCodeSize = 13;
constexpr uint32_t kControlCode = 256;
constexpr int16_t kFree = -1;

class CodeTable {
 public:
  CodeTable() : prefix_(kTableSize, kFree), suffix_(kTableSize) {
    for (int i = 0; i < 256; ++i)
      suffix_[i] = static_cast<uint8_t>(i);
  }

  bool defined(uint32_t code) const { return code < 256 || prefix_[code] != kFree; }
  int next_free() const { return next_free_; }

  // The string of a code, last byte first; false on a cycle or a hole.
  bool Expand(uint32_t code, std::vector<uint8_t>* reversed) const {
    reversed->clear();
    while (code >= 256) {
      if (code == kControlCode || prefix_[code] == kFree ||
          reversed->size() >= static_cast<size_t>(kTableSize)) {
        return false;
      }
      reversed->push_back(suffix_[code]);
      code = static_cast<uint32_t>(prefix_[code]);
    }
    reversed->push_back(static_cast<uint8_t>(code));
    return true;
  }

  bool FirstByte(uint32_t code, uint8_t* first) const {
    for (int steps = 0; code >= 256; ++steps) {
      if (code == kControlCode || prefix_[code] == kFree || steps >= kTableSize)
        return false;
      code = static_cast<uint32_t>(prefix_[code]);
    }
    *first = static_cast<uint8_t>(code);
    return true;
  }

  void Add(uint32_t prefix, uint8_t suffix) {
    if (next_free_ >= kTableSize)
      return;
    prefix_[next_free_] = static_cast<int16_t>(prefix);
    suffix_[next_free_] = suffix;
    FindNextFree(next_free_ + 1);
  }

  // Frees every code that no other code extends; the freed codes are then
  // handed out again from the lowest.
  void PartialClear() {
    std::vector<bool> is_prefix(kTableSize, false);
    for (int code = kFirstCode; code < kTableSize; ++code) {
      if (prefix_[code] != kFree)
        is_prefix[prefix_[code]] = true;
    }
    for (int code = kFirstCode; code < kTableSize; ++code) {
      if (!is_prefix[code])
        prefix_[code] = kFree;
    }
    FindNextFree(kFirstCode);
  }

 private:
  void FindNextFree(int from) {
    next_free_ = from;
    while (next_free_ < kTableSize && prefix_[next_free_] != kFree)
      ++next_free_;
  }

  std::vector<int16_t> prefix_;
  std::vector<uint8_t> suffix_;
  int next_free_ = kFirstCode;
};

}  // namespace

DecodeStatus Unshrink(ByteSource& in, ByteSink& out, uint64_t size) {
  BitReader bits(in);
  OutputWindow window(out, size);
  CodeTable table;
  std::vector<uint8_t> string;
  int code_size = 9;
  int64_t previous = -1;

  while (!window.full()) {
    const uint32_t code = bits.Read(code_size);
    if (bits.overrun())
      break;
    if (code == kControlCode) {
      const uint32_t control = bits.Read(code_size);
      if (control == 1 && code_size < kMaxCodeSize) {
        ++code_size;
      } else if (control == 2) {
        table.PartialClear();
      } else {
        return DecodeStatus::kCorrupt;
      }
      continue;
    }
    if (previous < 0) {
      if (code >= 256)
        return DecodeStatus::kCorrupt;
      window.Put(static_cast<uint8_t>(code));
      previous = code;
      continue;
    }
    const auto prev = static_cast<uint32_t>(previous);
    // A code that a partial clear freed since it was read extends nothing.
    if (table.defined(prev)) {
      uint8_t first = 0;
      if (table.defined(code)) {
        if (!table.FirstByte(code, &first))
          return DecodeStatus::kCorrupt;
      } else {
        // The string being defined by this very step: previous + its own first byte.
        if (static_cast<int>(code) != table.next_free() || !table.FirstByte(prev, &first)) {
          return DecodeStatus::kCorrupt;
        }
      }
      table.Add(prev, first);
    }
    if (!table.Expand(code, &string))
      return DecodeStatus::kCorrupt;
    for (auto it = string.rbegin(); it != string.rend(); ++it)
      window.Put(*it);
    if (window.failed())
      return DecodeStatus::kWriteFailed;
    previous = code;
  }
  if (!window.Flush())
    return DecodeStatus::kWriteFailed;
  return window.full() ? DecodeStatus::kOk : DecodeStatus::kCorrupt;
}

}  // namespace installer
