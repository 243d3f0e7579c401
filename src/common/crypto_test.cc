// Known-answer vectors; the same cases run against both backends.
#include "common/crypto.h"

#include <gtest/gtest.h>

#include <string>

namespace installer::crypto {
namespace {

std::vector<uint8_t> FromHex(const std::string& hex) {
  std::vector<uint8_t> out;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) {
    out.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  }
  return out;
}

template <typename Bytes>
std::string Hex(const Bytes& bytes) {
  return HexLower(bytes.data(), bytes.size());
}

TEST(CryptoTest, Md5Rfc1321) {
  struct Case {
    std::string in, digest;
  } cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
  };
  for (const Case& c : cases) EXPECT_EQ(Hex(Md5(c.in.data(), c.in.size())), c.digest) << c.in;
}

TEST(CryptoTest, AesFips197AppendixC) {
  struct Case {
    std::string key, cipher;
  } cases[] = {
      {"000102030405060708090a0b0c0d0e0f", "69c4e0d86a7b0430d8cdb78070b4c55a"},
      {"000102030405060708090a0b0c0d0e0f1011121314151617", "dda97ca4864cdfe06eaf70a0ec0d7191"},
      {"000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f",
       "8ea2b7ca516745bfeafc49904b496089"},
  };
  const std::vector<uint8_t> plain = FromHex("00112233445566778899aabbccddeeff");
  for (const Case& c : cases) {
    const std::vector<uint8_t> key = FromHex(c.key);
    auto aes = AesEcb::Create(key.data(), key.size());
    ASSERT_TRUE(aes) << c.key;
    std::vector<uint8_t> buf = plain;
    ASSERT_TRUE(aes->EncryptBlocks(buf.data(), buf.data(), 1));
    EXPECT_EQ(Hex(buf), c.cipher);
    ASSERT_TRUE(aes->DecryptBlocks(buf.data(), buf.data(), 1));
    EXPECT_EQ(buf, plain);
  }
}

TEST(CryptoTest, AesEcbManyBlocksAreIndependent) {
  const std::vector<uint8_t> key = FromHex("000102030405060708090a0b0c0d0e0f");
  auto aes = AesEcb::Create(key.data(), key.size());
  ASSERT_TRUE(aes);
  std::vector<uint8_t> buf;
  for (int i = 0; i < 3; ++i) {
    const auto block = FromHex("00112233445566778899aabbccddeeff");
    buf.insert(buf.end(), block.begin(), block.end());
  }
  ASSERT_TRUE(aes->EncryptBlocks(buf.data(), buf.data(), 3));
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(HexLower(buf.data() + i * 16, 16), "69c4e0d86a7b0430d8cdb78070b4c55a");
  }
}

TEST(CryptoTest, AesRejectsBadKeyLength) {
  const uint8_t key[20] = {};
  EXPECT_EQ(AesEcb::Create(key, 20), nullptr);
  EXPECT_EQ(AesEcb::Create(key, 0), nullptr);
}

TEST(CryptoTest, Pbkdf2Rfc6070) {
  struct Case {
    std::string password, salt;
    uint32_t iterations;
    size_t size;
    std::string key;
  } cases[] = {
      {"password", "salt", 1, 20, "0c60c80f961f0e71f3a9b524af6012062fe037a6"},
      {"password", "salt", 2, 20, "ea6c014dc72d6f8ccd1ed92ace1d41f0d8de8957"},
      {"password", "salt", 4096, 20, "4b007901b765489abead49d926f721d065a429c1"},
      {"passwordPASSWORDpassword", "saltSALTsaltSALTsaltSALTsaltSALTsalt", 4096, 25,
       "3d2eec4fe41c849b80c8d83662c0e44a8b291a964cf2f07038"},
      {std::string("pass\0word", 9), std::string("sa\0lt", 5), 4096, 16,
       "56fa6aa75548099dcc37d7f03425e0c3"},
  };
  for (const Case& c : cases) {
    const auto key = Pbkdf2HmacSha1(c.password, reinterpret_cast<const uint8_t*>(c.salt.data()),
                                    c.salt.size(), c.iterations, c.size);
    EXPECT_EQ(Hex(key), c.key) << c.password << " " << c.iterations;
  }
}

TEST(CryptoTest, HmacSha1Rfc2202) {
  struct Case {
    std::vector<uint8_t> key;
    std::string data, mac;
  } cases[] = {
      {std::vector<uint8_t>(20, 0x0b), "Hi There", "b617318655057264e28bc0b6fb378c8ef146be00"},
      {{'J', 'e', 'f', 'e'},
       "what do ya want for nothing?",
       "effcdf6ae5eb2fa2d27416d5f184df9c259a7c79"},
      {std::vector<uint8_t>(20, 0xaa), std::string(50, '\xdd'),
       "125d7342b9ac11cd91a39af48aa17b4f63f175d3"},
      {std::vector<uint8_t>(80, 0xaa), "Test Using Larger Than Block-Size Key - Hash Key First",
       "aa4ae5e15272d00e95705637ce8a3b55ed402112"},
  };
  for (const Case& c : cases) {
    auto hmac = HmacSha1::Create(c.key.data(), c.key.size());
    ASSERT_TRUE(hmac);
    // Fed in two pieces: the streaming form must equal the one-shot answer.
    hmac->Update(c.data.data(), 3);
    hmac->Update(c.data.data() + 3, c.data.size() - 3);
    EXPECT_EQ(Hex(hmac->Finish()), c.mac);
  }
}

TEST(CryptoTest, Sha256Fips180) {
  auto sha = Sha256::Create();
  ASSERT_TRUE(sha);
  sha->Update("a", 1);
  sha->Update("bc", 2);
  EXPECT_EQ(Hex(sha->Finish()),
            "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

TEST(CryptoTest, HexForms) {
  const uint8_t bytes[] = {0x12, 0xAB, 0x00};
  EXPECT_EQ(HexUpper(bytes, 3), "12AB00");
  EXPECT_EQ(HexLower(bytes, 3), "12ab00");
}

}  // namespace
}  // namespace installer::crypto
