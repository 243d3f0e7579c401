// Traditional PKWARE encryption: a byte stream cipher keyed by the password,
// with a 12-byte header whose last byte checks the password.
#ifndef TRANSFER_ZIP_CRYPTO_H_
#define TRANSFER_ZIP_CRYPTO_H_

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace installer {

class ZipCryptoDecryptor {
 public:
  static constexpr size_t kHeaderSize = 12;

  explicit ZipCryptoDecryptor(std::string_view password);

  // Decrypts the header in place and compares its last byte with the expected
  // check byte. A wrong password passes with a chance of 1 in 256; the CRC
  // catches those.
  bool CheckHeader(uint8_t header[kHeaderSize], uint8_t check_byte);

  void Decrypt(uint8_t* data, size_t size);

 private:
  void UpdateKeys(uint8_t plain);

  uint32_t key0_ = 0x12345678;
  uint32_t key1_ = 0x23456789;
  uint32_t key2_ = 0x34567890;
};

}  // namespace installer

#endif  // TRANSFER_ZIP_CRYPTO_H_
