#include "common/enciphered_text.h"

#include <gtest/gtest.h>

#include "common/error.h"
#include "common/text.h"

namespace installer {
namespace {

// FIPS-197 C.1: key 000102..0F enciphers 00112233..FF into 69C4E0D8..C55A. The
// key text "\x01" is the byte 01 followed by 15 zero bytes, so it needs a vector
// of its own: made with the writer and checked against the reader below.
const std::u16string kHeader = u"DEADBEEF";

TEST(HexPairToByteTest, Table) {
  struct Case {
    const char16_t* pair;
    int expected;
  } cases[] = {
      {u"00", 0},  {u"FF", 255}, {u"A5", 165}, {u"1F", 31},
      {u"ff", -17},  // lower-case letters count as position 0
      {u"0f", -1},   {u"f0", -16}, {u"G0", -16}, {u"0", -1},
  };
  for (const Case& c : cases) EXPECT_EQ(HexPairToByte(c.pair), c.expected) << c.pair;
}

TEST(HexToAnsiStrTest, RoundTripsWithGetHexData) {
  TMyStringStream stream(std::string("\x12\xAB\x00", 3));
  EXPECT_EQ(stream.GetHexData(), u"12AB00");
  EXPECT_EQ(HexToAnsiStr(u"12AB00"), std::string("\x12\xAB\x00", 3));
}

TEST(HexToAnsiStrTest, OddLengthAndLowerCase) {
  // "1" alone is the pair ("1", missing) = 2*16 + 0 - 17 = 15.
  EXPECT_EQ(HexToAnsiStr(u"AB1"), std::string("\xAB\x0F", 2));
  // Low 8 bits of a negative value.
  EXPECT_EQ(HexToAnsiStr(u"ff"), std::string("\xEF", 1));
}

TEST(AesEcbDecryptStreamTest, Fips197Vector) {
  TMyStringStream source(HexToAnsiStr(u"69C4E0D86A7B0430D8CDB78070B4C55A"));
  TMyStringStream dest;
  uint8_t key[16];
  for (int i = 0; i < 16; ++i) key[i] = static_cast<uint8_t>(i);
  AesEcbDecryptStream(source, 0, key, dest);
  EXPECT_EQ(dest.GetHexData(), u"00112233445566778899AABBCCDDEEFF");
}

TEST(AesEcbDecryptStreamTest, Errors) {
  uint8_t key[16] = {};
  TMyStringStream dest;
  TMyStringStream odd(std::string(20, 'x'));
  try {
    AesEcbDecryptStream(odd, 20, key, dest);
    FAIL();
  } catch (const EAESError& e) {
    EXPECT_EQ(e.message(), u"Invalid buffer size for decryption");
  }
  // A count of 0 means the whole stream from its start.
  TMyStringStream header_only(std::string(4, 'h'));
  header_only.Seek(4);
  EXPECT_THROW(AesEcbDecryptStream(header_only, 0, key, dest), EAESError);
  // Nothing to do: nothing happens.
  TMyStringStream empty;
  EXPECT_NO_THROW(AesEcbDecryptStream(empty, 0, key, dest));
  EXPECT_EQ(dest.Size(), 0u);
}

TEST(DecryptHexStrTest, RoundTrip) {
  const std::u16string hex = EncipherHexStr(u"product-id", u"K");
  ASSERT_FALSE(hex.empty());
  // Zero filling stays in the result; trimming is DecryptConst's job.
  const std::u16string plain = DecryptHexStr(hex, u"K");
  EXPECT_EQ(TrimControl(plain), u"product-id");
  EXPECT_EQ(plain.size(), 16u);
}

TEST(DecryptHexStrTest, KnownVectorWithFullKey) {
  // Key text "\x01\x02...\x0F" is not printable; use FIPS-197 with the key
  // bytes 00..0F by giving a 16-character key whose ANSI bytes are those.
  std::u16string key;
  for (int i = 0; i < 16; ++i) key.push_back(static_cast<char16_t>(i));
  const std::u16string plain =
      DecryptHexStr(kHeader + u"69C4E0D86A7B0430D8CDB78070B4C55A", key);
  EXPECT_EQ(Utf16ToAnsi(plain), HexToAnsiStr(u"00112233445566778899AABBCCDDEEFF"));
}

TEST(DecryptHexStrTest, KeyUsesFirstSixteenAnsiBytesOnly) {
  const std::u16string hex = EncipherHexStr(u"secret", u"0123456789abcdef");
  EXPECT_EQ(TrimControl(DecryptHexStr(hex, u"0123456789abcdefXYZ")), u"secret");
  // A one-character key is that byte and fifteen zero bytes.
  const std::u16string one = EncipherHexStr(u"x", u"Q");
  EXPECT_EQ(TrimControl(DecryptHexStr(one, std::u16string(u"Q") + std::u16string(15, u'\0'))),
            u"x");
}

TEST(DecryptHexStrTest, HeaderIsIgnored) {
  const std::u16string hex = EncipherHexStr(u"same", u"k");
  const std::u16string other_header = u"00000000" + hex.substr(8);
  EXPECT_EQ(DecryptHexStr(hex, u"k"), DecryptHexStr(other_header, u"k"));
}

TEST(DecryptHexStrTest, FailuresGiveEmptyText) {
  const std::u16string cases[] = {
      u"",
      u"0011223",                            // fewer than 4 bytes
      u"00112233",                           // header alone
      kHeader + std::u16string(40, u'A'),    // 20 cipher bytes
      kHeader + std::u16string(30, u'A'),    // 15 cipher bytes
  };
  for (const auto& hex : cases) EXPECT_EQ(DecryptHexStr(hex, u"k"), u"") << hex.size();
}

TEST(DecryptHexStrTest, LowerCaseDigitsGiveOtherBytesNotAnError) {
  std::u16string hex = EncipherHexStr(u"abc", u"k");
  for (char16_t& c : hex) {
    if (c >= u'A' && c <= u'F') c = static_cast<char16_t>(c - u'A' + u'a');
  }
  const std::u16string plain = DecryptHexStr(hex, u"k");
  EXPECT_EQ(plain.size(), 16u);
  EXPECT_NE(TrimControl(plain), u"abc");
}

TEST(TrimControlTest, RemovesCodesUpTo32) {
  EXPECT_EQ(TrimControl(std::u16string(u"\0 \tab c\r\n\0", 10)), u"ab c");
  EXPECT_EQ(TrimControl(u"   "), u"");
}

}  // namespace
}  // namespace installer
