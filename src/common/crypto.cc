#include "common/crypto.h"

namespace installer::crypto {

namespace {

std::string Hex(const uint8_t* data, size_t size, const char* digits) {
  std::string out;
  out.reserve(size * 2);
  for (size_t i = 0; i < size; ++i) {
    out.push_back(digits[data[i] >> 4]);
    out.push_back(digits[data[i] & 15]);
  }
  return out;
}

}  // namespace

std::string HexUpper(const uint8_t* data, size_t size) {
  return Hex(data, size, "0123456789ABCDEF");
}

std::string HexLower(const uint8_t* data, size_t size) {
  return Hex(data, size, "0123456789abcdef");
}

}  // namespace installer::crypto
