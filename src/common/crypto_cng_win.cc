#include <windows.h>
// bcrypt.h needs the types of windows.h first.
#include <bcrypt.h>

#include <utility>

#include "common/crypto.h"

namespace installer::crypto {

namespace {

bool Ok(NTSTATUS status) {
  return status >= 0;
}

// Providers are opened once and live as long as the process: opening one is
// the expensive part of CNG, and they are safe to share between threads.
class AlgorithmProvider {
 public:
  AlgorithmProvider(const wchar_t* algorithm, ULONG flags) {
    if (!Ok(BCryptOpenAlgorithmProvider(&handle_, algorithm, nullptr, flags))) handle_ = nullptr;
  }
  ~AlgorithmProvider() {
    if (handle_) BCryptCloseAlgorithmProvider(handle_, 0);
  }
  AlgorithmProvider(const AlgorithmProvider&) = delete;
  AlgorithmProvider& operator=(const AlgorithmProvider&) = delete;
  BCRYPT_ALG_HANDLE get() const { return handle_; }

 private:
  BCRYPT_ALG_HANDLE handle_ = nullptr;
};

bool SelectEcbMode(BCRYPT_ALG_HANDLE alg) {
  auto* mode = const_cast<wchar_t*>(BCRYPT_CHAIN_MODE_ECB);
  return alg && Ok(BCryptSetProperty(alg, BCRYPT_CHAINING_MODE, reinterpret_cast<PUCHAR>(mode),
                                     sizeof(BCRYPT_CHAIN_MODE_ECB), 0));
}

BCRYPT_ALG_HANDLE AesEcbProvider() {
  static const AlgorithmProvider provider(BCRYPT_AES_ALGORITHM, 0);
  static const bool ecb = SelectEcbMode(provider.get());
  return ecb ? provider.get() : nullptr;
}

BCRYPT_ALG_HANDLE HmacSha1Provider() {
  static const AlgorithmProvider provider(BCRYPT_SHA1_ALGORITHM, BCRYPT_ALG_HANDLE_HMAC_FLAG);
  return provider.get();
}

BCRYPT_ALG_HANDLE Md5Provider() {
  static const AlgorithmProvider provider(BCRYPT_MD5_ALGORITHM, 0);
  return provider.get();
}

BCRYPT_ALG_HANDLE Sha256Provider() {
  static const AlgorithmProvider provider(BCRYPT_SHA256_ALGORITHM, 0);
  return provider.get();
}

class UniqueKeyHandle {
 public:
  explicit UniqueKeyHandle(BCRYPT_KEY_HANDLE key) : key_(key) {}
  UniqueKeyHandle(UniqueKeyHandle&& other) noexcept : key_(std::exchange(other.key_, nullptr)) {}
  UniqueKeyHandle& operator=(UniqueKeyHandle&&) = delete;
  ~UniqueKeyHandle() {
    if (key_) BCryptDestroyKey(key_);
  }
  BCRYPT_KEY_HANDLE get() const { return key_; }

 private:
  BCRYPT_KEY_HANDLE key_;
};

class UniqueHashHandle {
 public:
  explicit UniqueHashHandle(BCRYPT_HASH_HANDLE hash) : hash_(hash) {}
  UniqueHashHandle(UniqueHashHandle&& other) noexcept
      : hash_(std::exchange(other.hash_, nullptr)) {}
  UniqueHashHandle& operator=(UniqueHashHandle&&) = delete;
  ~UniqueHashHandle() {
    if (hash_) BCryptDestroyHash(hash_);
  }
  BCRYPT_HASH_HANDLE get() const { return hash_; }

 private:
  BCRYPT_HASH_HANDLE hash_;
};

UniqueHashHandle NewHash(BCRYPT_ALG_HANDLE alg, const uint8_t* secret, size_t secret_size) {
  BCRYPT_HASH_HANDLE hash = nullptr;
  if (!alg || !Ok(BCryptCreateHash(alg, &hash, nullptr, 0, const_cast<PUCHAR>(secret),
                                   static_cast<ULONG>(secret_size), 0))) {
    hash = nullptr;
  }
  return UniqueHashHandle(hash);
}

void HashData(BCRYPT_HASH_HANDLE hash, const void* data, size_t size) {
  auto* bytes = static_cast<PUCHAR>(const_cast<void*>(data));
  // BCryptHashData takes a ULONG length.
  constexpr size_t kMax = 1u << 30;
  while (hash && size > 0) {
    const size_t n = size < kMax ? size : kMax;
    BCryptHashData(hash, bytes, static_cast<ULONG>(n), 0);
    bytes += n;
    size -= n;
  }
}

template <size_t N>
std::array<uint8_t, N> FinishHash(BCRYPT_HASH_HANDLE hash) {
  std::array<uint8_t, N> out{};
  if (hash) BCryptFinishHash(hash, out.data(), static_cast<ULONG>(N), 0);
  return out;
}

class CngAesEcb : public AesEcb {
 public:
  explicit CngAesEcb(UniqueKeyHandle key) : key_(std::move(key)) {}

  bool EncryptBlocks(const uint8_t* in, uint8_t* out, size_t blocks) override {
    return Run(&BCryptEncrypt, in, out, blocks);
  }
  bool DecryptBlocks(const uint8_t* in, uint8_t* out, size_t blocks) override {
    return Run(&BCryptDecrypt, in, out, blocks);
  }

 private:
  using CipherFn = decltype(&BCryptEncrypt);

  bool Run(CipherFn fn, const uint8_t* in, uint8_t* out, size_t blocks) {
    constexpr size_t kMaxBlocks = 1 << 20;
    while (blocks > 0) {
      const size_t n = blocks < kMaxBlocks ? blocks : kMaxBlocks;
      const ULONG bytes = static_cast<ULONG>(n * 16);
      ULONG done = 0;
      if (!Ok(fn(key_.get(), const_cast<PUCHAR>(in), bytes, nullptr, nullptr, 0, out, bytes,
                 &done, 0)) ||
          done != bytes) {
        return false;
      }
      in += bytes;
      out += bytes;
      blocks -= n;
    }
    return true;
  }

  UniqueKeyHandle key_;
};

class CngHmacSha1 : public HmacSha1 {
 public:
  explicit CngHmacSha1(UniqueHashHandle hash) : hash_(std::move(hash)) {}
  void Update(const void* data, size_t size) override { HashData(hash_.get(), data, size); }
  Sha1Digest Finish() override { return FinishHash<20>(hash_.get()); }

 private:
  UniqueHashHandle hash_;
};

class CngSha256 : public Sha256 {
 public:
  explicit CngSha256(UniqueHashHandle hash) : hash_(std::move(hash)) {}
  void Update(const void* data, size_t size) override { HashData(hash_.get(), data, size); }
  Sha256Digest Finish() override { return FinishHash<32>(hash_.get()); }

 private:
  UniqueHashHandle hash_;
};

}  // namespace

Md5Digest Md5(const void* data, size_t size) {
  UniqueHashHandle hash = NewHash(Md5Provider(), nullptr, 0);
  HashData(hash.get(), data, size);
  return FinishHash<16>(hash.get());
}

std::unique_ptr<AesEcb> AesEcb::Create(const uint8_t* key, size_t key_size) {
  if (key_size != 16 && key_size != 24 && key_size != 32) return nullptr;
  BCRYPT_ALG_HANDLE alg = AesEcbProvider();
  BCRYPT_KEY_HANDLE handle = nullptr;
  if (!alg || !Ok(BCryptGenerateSymmetricKey(alg, &handle, nullptr, 0, const_cast<PUCHAR>(key),
                                             static_cast<ULONG>(key_size), 0))) {
    return nullptr;
  }
  return std::make_unique<CngAesEcb>(UniqueKeyHandle(handle));
}

std::unique_ptr<HmacSha1> HmacSha1::Create(const uint8_t* key, size_t key_size) {
  UniqueHashHandle hash = NewHash(HmacSha1Provider(), key, key_size);
  if (!hash.get()) return nullptr;
  return std::make_unique<CngHmacSha1>(std::move(hash));
}

std::unique_ptr<Sha256> Sha256::Create() {
  UniqueHashHandle hash = NewHash(Sha256Provider(), nullptr, 0);
  if (!hash.get()) return nullptr;
  return std::make_unique<CngSha256>(std::move(hash));
}

std::vector<uint8_t> Pbkdf2HmacSha1(const std::string& password, const uint8_t* salt,
                                    size_t salt_size, uint32_t iterations, size_t key_size) {
  std::vector<uint8_t> out(key_size);
  BCRYPT_ALG_HANDLE alg = HmacSha1Provider();
  if (!alg ||
      !Ok(BCryptDeriveKeyPBKDF2(alg, reinterpret_cast<PUCHAR>(const_cast<char*>(password.data())),
                                static_cast<ULONG>(password.size()), const_cast<PUCHAR>(salt),
                                static_cast<ULONG>(salt_size), iterations, out.data(),
                                static_cast<ULONG>(key_size), 0))) {
    return {};
  }
  return out;
}

}  // namespace installer::crypto
