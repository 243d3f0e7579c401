// The cryptographic primitives the system needs, behind one interface with two
// backends: Windows CNG in the product, OpenSSL in the Linux build.
#ifndef COMMON_CRYPTO_H_
#define COMMON_CRYPTO_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace installer::crypto {

using Md5Digest = std::array<uint8_t, 16>;
using Sha1Digest = std::array<uint8_t, 20>;
using Sha256Digest = std::array<uint8_t, 32>;

Md5Digest Md5(const void* data, size_t size);

// AES in ECB mode with a 16-, 24- or 32-byte key: each 16-byte block on its own.
// Counter mode is built on EncryptBlocks over a run of counter blocks, which
// lets the backend work on many blocks per call.
class AesEcb {
 public:
  // Null for a key of another length or when the backend fails.
  static std::unique_ptr<AesEcb> Create(const uint8_t* key, size_t key_size);
  virtual ~AesEcb() = default;
  // in and out may be the same buffer. False when the backend fails.
  virtual bool EncryptBlocks(const uint8_t* in, uint8_t* out, size_t blocks) = 0;
  virtual bool DecryptBlocks(const uint8_t* in, uint8_t* out, size_t blocks) = 0;
};

// Streaming HMAC-SHA1.
class HmacSha1 {
 public:
  static std::unique_ptr<HmacSha1> Create(const uint8_t* key, size_t key_size);
  virtual ~HmacSha1() = default;
  virtual void Update(const void* data, size_t size) = 0;
  virtual Sha1Digest Finish() = 0;
};

// Streaming SHA-256.
class Sha256 {
 public:
  static std::unique_ptr<Sha256> Create();
  virtual ~Sha256() = default;
  virtual void Update(const void* data, size_t size) = 0;
  virtual Sha256Digest Finish() = 0;
};

// PBKDF2 with HMAC-SHA1; empty on failure.
std::vector<uint8_t> Pbkdf2HmacSha1(const std::string& password, const uint8_t* salt,
                                    size_t salt_size, uint32_t iterations, size_t key_size);

// Upper-case hex of the bytes ("12AB00").
std::string HexUpper(const uint8_t* data, size_t size);
// Lower-case hex of the bytes.
std::string HexLower(const uint8_t* data, size_t size);

}  // namespace installer::crypto

#endif  // COMMON_CRYPTO_H_
