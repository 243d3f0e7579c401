#include "transfer/zip_crypto.h"

#include <array>

namespace installer {

namespace {

constexpr std::array<uint32_t, 256> MakeCrcTable() {
  std::array<uint32_t, 256> table{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t c = i;
    for (int k = 0; k < 8; ++k)
      c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[i] = c;
  }
  return table;
}

constexpr std::array<uint32_t, 256> kCrcTable = MakeCrcTable();

inline uint32_t CrcByte(uint32_t crc, uint8_t b) {
  return kCrcTable[(crc ^ b) & 0xFF] ^ (crc >> 8);
}

}  // namespace

ZipCryptoDecryptor::ZipCryptoDecryptor(std::string_view password) {
  for (char c : password)
    UpdateKeys(static_cast<uint8_t>(c));
}

inline void ZipCryptoDecryptor::UpdateKeys(uint8_t plain) {
  key0_ = CrcByte(key0_, plain);
  key1_ = (key1_ + (key0_ & 0xFF)) * 134775813u + 1;
  key2_ = CrcByte(key2_, static_cast<uint8_t>(key1_ >> 24));
}

bool ZipCryptoDecryptor::CheckHeader(uint8_t header[kHeaderSize], uint8_t check_byte) {
  Decrypt(header, kHeaderSize);
  return header[kHeaderSize - 1] == check_byte;
}

void ZipCryptoDecryptor::Decrypt(uint8_t* data, size_t size) {
  // Locals let the compiler keep the keys in registers across the loop.
  uint32_t k0 = key0_, k1 = key1_, k2 = key2_;
  for (size_t i = 0; i < size; ++i) {
    const uint32_t t = (k2 & 0xFFFF) | 2;
    const uint8_t plain = data[i] ^ static_cast<uint8_t>((t * (t ^ 1)) >> 8);
    data[i] = plain;
    k0 = CrcByte(k0, plain);
    k1 = (k1 + (k0 & 0xFF)) * 134775813u + 1;
    k2 = CrcByte(k2, static_cast<uint8_t>(k1 >> 24));
  }
  key0_ = k0;
  key1_ = k1;
  key2_ = k2;
}

}  // namespace installer
