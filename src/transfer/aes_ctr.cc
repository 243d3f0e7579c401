#include "transfer/aes_ctr.h"

#include <algorithm>
#include <cstring>

namespace installer {

std::unique_ptr<WinZipAesDecryptor> WinZipAesDecryptor::Create(
    const std::string& password,
    uint8_t strength,
    const uint8_t* salt,
    const uint8_t verifier[kVerifierSize]) {
  if (strength < 1 || strength > 3)
    return nullptr;
  const size_t key_size = 8 + 8 * strength;
  const std::vector<uint8_t> keys = crypto::Pbkdf2HmacSha1(
      password, salt, SaltSize(strength), kIterations, 2 * key_size + kVerifierSize);
  if (keys.size() != 2 * key_size + kVerifierSize)
    return nullptr;
  if (std::memcmp(keys.data() + 2 * key_size, verifier, kVerifierSize) != 0)
    return nullptr;
  auto aes = crypto::AesEcb::Create(keys.data(), key_size);
  auto hmac = crypto::HmacSha1::Create(keys.data() + key_size, key_size);
  if (!aes || !hmac)
    return nullptr;
  return std::unique_ptr<WinZipAesDecryptor>(
      new WinZipAesDecryptor(std::move(aes), std::move(hmac)));
}

bool WinZipAesDecryptor::RefillKeystream() {
  // The counter is a 128-bit little-endian number; entries never reach 2^64
  // blocks, so the upper half stays zero.
  for (size_t i = 0; i < kBatchBlocks; ++i) {
    uint8_t* block = keystream_.data() + 16 * i;
    uint64_t value = counter_++;
    for (int b = 0; b < 8; ++b, value >>= 8)
      block[b] = static_cast<uint8_t>(value);
    std::memset(block + 8, 0, 8);
  }
  keystream_used_ = 0;
  return aes_->EncryptBlocks(keystream_.data(), keystream_.data(), kBatchBlocks);
}

bool WinZipAesDecryptor::Decrypt(uint8_t* data, size_t size) {
  hmac_->Update(data, size);
  while (size > 0) {
    if (keystream_used_ == keystream_.size() && !RefillKeystream())
      return false;
    const size_t n = std::min(size, keystream_.size() - keystream_used_);
    const uint8_t* key = keystream_.data() + keystream_used_;
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
      uint64_t a, b;
      std::memcpy(&a, data + i, 8);
      std::memcpy(&b, key + i, 8);
      a ^= b;
      std::memcpy(data + i, &a, 8);
    }
    for (; i < n; ++i)
      data[i] ^= key[i];
    data += n;
    size -= n;
    keystream_used_ += n;
  }
  return true;
}

bool WinZipAesDecryptor::CheckAuthCode(const uint8_t code[kAuthCodeSize]) {
  const crypto::Sha1Digest mac = hmac_->Finish();
  // Constant time, though nothing secret hangs on it here.
  uint8_t diff = 0;
  for (size_t i = 0; i < kAuthCodeSize; ++i)
    diff |= mac[i] ^ code[i];
  return diff == 0;
}

}  // namespace installer
