// WinZip AES: keys from the password by PBKDF2-HMAC-SHA1, AES in counter mode
// with a little-endian counter from 1, and an HMAC-SHA1 over the cipher text.
#ifndef TRANSFER_AES_CTR_H_
#define TRANSFER_AES_CTR_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/crypto.h"

namespace installer {

class WinZipAesDecryptor {
 public:
  static constexpr size_t kVerifierSize = 2;
  static constexpr size_t kAuthCodeSize = 10;
  static constexpr uint32_t kIterations = 1000;

  // strength 1, 2, 3 = 128, 192, 256-bit keys.
  static size_t SaltSize(uint8_t strength) { return 4 + 4 * strength; }

  // Null when the password does not match the verifier (or the backend fails).
  static std::unique_ptr<WinZipAesDecryptor> Create(const std::string& password,
                                                    uint8_t strength,
                                                    const uint8_t* salt,
                                                    const uint8_t verifier[kVerifierSize]);

  // Authenticates then decrypts in place.
  bool Decrypt(uint8_t* data, size_t size);
  // Compares the stored code with the HMAC of all the cipher text seen.
  bool CheckAuthCode(const uint8_t code[kAuthCodeSize]);

 private:
  WinZipAesDecryptor(std::unique_ptr<crypto::AesEcb> aes, std::unique_ptr<crypto::HmacSha1> hmac)
      : aes_(std::move(aes)), hmac_(std::move(hmac)) {}
  bool RefillKeystream();

  static constexpr size_t kBatchBlocks = 256;
  std::unique_ptr<crypto::AesEcb> aes_;
  std::unique_ptr<crypto::HmacSha1> hmac_;
  uint64_t counter_ = 1;
  std::array<uint8_t, kBatchBlocks * 16> keystream_{};
  size_t keystream_used_ = kBatchBlocks * 16;
};

}  // namespace installer

#endif  // TRANSFER_AES_CTR_H_
