#include <openssl/evp.h>
#include <openssl/hmac.h>

#include "common/crypto.h"

namespace installer::crypto {

namespace {

struct CipherCtxDeleter {
  void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
struct MdCtxDeleter {
  void operator()(EVP_MD_CTX* ctx) const { EVP_MD_CTX_free(ctx); }
};
using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, CipherCtxDeleter>;
using MdCtx = std::unique_ptr<EVP_MD_CTX, MdCtxDeleter>;

const EVP_CIPHER* EcbCipher(size_t key_size) {
  switch (key_size) {
    case 16:
      return EVP_aes_128_ecb();
    case 24:
      return EVP_aes_192_ecb();
    case 32:
      return EVP_aes_256_ecb();
    default:
      return nullptr;
  }
}

class OpensslAesEcb : public AesEcb {
 public:
  OpensslAesEcb(CipherCtx enc, CipherCtx dec) : enc_(std::move(enc)), dec_(std::move(dec)) {}

  bool EncryptBlocks(const uint8_t* in, uint8_t* out, size_t blocks) override {
    return Run(enc_.get(), in, out, blocks);
  }
  bool DecryptBlocks(const uint8_t* in, uint8_t* out, size_t blocks) override {
    return Run(dec_.get(), in, out, blocks);
  }

 private:
  static bool Run(EVP_CIPHER_CTX* ctx, const uint8_t* in, uint8_t* out, size_t blocks) {
    // EVP_CipherUpdate takes an int length; feed large runs in slices.
    constexpr size_t kMaxBlocks = 1 << 20;
    while (blocks > 0) {
      const size_t n = blocks < kMaxBlocks ? blocks : kMaxBlocks;
      int written = 0;
      if (EVP_CipherUpdate(ctx, out, &written, in, static_cast<int>(n * 16)) != 1 ||
          written != static_cast<int>(n * 16)) {
        return false;
      }
      in += n * 16;
      out += n * 16;
      blocks -= n;
    }
    return true;
  }

  CipherCtx enc_;
  CipherCtx dec_;
};

class OpensslHmacSha1 : public HmacSha1 {
 public:
  explicit OpensslHmacSha1(MdCtx ctx) : ctx_(std::move(ctx)) {}
  void Update(const void* data, size_t size) override {
    EVP_DigestSignUpdate(ctx_.get(), data, size);
  }
  Sha1Digest Finish() override {
    Sha1Digest out{};
    size_t len = out.size();
    EVP_DigestSignFinal(ctx_.get(), out.data(), &len);
    return out;
  }

 private:
  MdCtx ctx_;
};

class OpensslSha256 : public Sha256 {
 public:
  explicit OpensslSha256(MdCtx ctx) : ctx_(std::move(ctx)) {}
  void Update(const void* data, size_t size) override {
    EVP_DigestUpdate(ctx_.get(), data, size);
  }
  Sha256Digest Finish() override {
    Sha256Digest out{};
    unsigned int len = 0;
    EVP_DigestFinal_ex(ctx_.get(), out.data(), &len);
    return out;
  }

 private:
  MdCtx ctx_;
};

CipherCtx NewEcbCtx(const EVP_CIPHER* cipher, const uint8_t* key, int encrypt) {
  CipherCtx ctx(EVP_CIPHER_CTX_new());
  if (!ctx || EVP_CipherInit_ex(ctx.get(), cipher, nullptr, key, nullptr, encrypt) != 1) {
    return nullptr;
  }
  EVP_CIPHER_CTX_set_padding(ctx.get(), 0);
  return ctx;
}

}  // namespace

Md5Digest Md5(const void* data, size_t size) {
  Md5Digest out{};
  unsigned int len = 0;
  EVP_Digest(data, size, out.data(), &len, EVP_md5(), nullptr);
  return out;
}

std::unique_ptr<AesEcb> AesEcb::Create(const uint8_t* key, size_t key_size) {
  const EVP_CIPHER* cipher = EcbCipher(key_size);
  if (!cipher) return nullptr;
  CipherCtx enc = NewEcbCtx(cipher, key, 1);
  CipherCtx dec = NewEcbCtx(cipher, key, 0);
  if (!enc || !dec) return nullptr;
  return std::make_unique<OpensslAesEcb>(std::move(enc), std::move(dec));
}

std::unique_ptr<HmacSha1> HmacSha1::Create(const uint8_t* key, size_t key_size) {
  MdCtx ctx(EVP_MD_CTX_new());
  EVP_PKEY* pkey =
      EVP_PKEY_new_raw_private_key(EVP_PKEY_HMAC, nullptr, key, key_size);
  if (!ctx || !pkey) {
    EVP_PKEY_free(pkey);
    return nullptr;
  }
  const int ok = EVP_DigestSignInit(ctx.get(), nullptr, EVP_sha1(), nullptr, pkey);
  EVP_PKEY_free(pkey);  // the context holds its own reference
  if (ok != 1) return nullptr;
  return std::make_unique<OpensslHmacSha1>(std::move(ctx));
}

std::unique_ptr<Sha256> Sha256::Create() {
  MdCtx ctx(EVP_MD_CTX_new());
  if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_sha256(), nullptr) != 1) return nullptr;
  return std::make_unique<OpensslSha256>(std::move(ctx));
}

std::vector<uint8_t> Pbkdf2HmacSha1(const std::string& password, const uint8_t* salt,
                                    size_t salt_size, uint32_t iterations, size_t key_size) {
  std::vector<uint8_t> out(key_size);
  if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), salt,
                        static_cast<int>(salt_size), static_cast<int>(iterations), EVP_sha1(),
                        static_cast<int>(key_size), out.data()) != 1) {
    return {};
  }
  return out;
}

}  // namespace installer::crypto
