#include "common/enciphered_text.h"

#include <cstring>

#include "common/crypto.h"
#include "common/error.h"
#include "common/text.h"

namespace installer {

size_t TMyStringStream::Read(void* buffer, size_t count) {
  const size_t n = std::min(count, data_.size() - position_);
  std::memcpy(buffer, data_.data() + position_, n);
  position_ += n;
  return n;
}

size_t TMyStringStream::Write(const void* buffer, size_t count) {
  if (position_ + count > data_.size()) data_.resize(position_ + count);
  std::memcpy(data_.data() + position_, buffer, count);
  position_ += count;
  return count;
}

std::u16string TMyStringStream::GetHexData() const {
  return Ascii(crypto::HexUpper(reinterpret_cast<const uint8_t*>(data_.data()), data_.size()));
}

namespace {

int HexPosition(char16_t c) {
  static constexpr char16_t kDigits[] = u"0123456789ABCDEF";
  for (int i = 0; i < 16; ++i) {
    if (kDigits[i] == c) return i + 1;
  }
  return 0;
}

}  // namespace

int HexPairToByte(const std::u16string& pair) {
  const int a = pair.size() > 0 ? HexPosition(pair[0]) : 0;
  const int b = pair.size() > 1 ? HexPosition(pair[1]) : 0;
  return a * 16 + b - 17;
}

std::string HexToAnsiStr(const std::u16string& hex) {
  std::string out;
  out.reserve(hex.size() / 2 + 1);
  for (size_t i = 0; i < hex.size(); i += 2) {
    out.push_back(static_cast<char>(HexPairToByte(hex.substr(i, 2)) & 0xFF));
  }
  return out;
}

void AesEcbDecryptStream(TMyStringStream& source, size_t count, const uint8_t key[16],
                         TMyStringStream& dest) {
  std::unique_ptr<crypto::AesEcb> aes = crypto::AesEcb::Create(key, 16);
  if (!aes) throw EAESError(u"AES key setup failed");
  if (count != 0) {
    count = std::min(count, source.Size() - source.Position());
  } else {
    source.Seek(0);
    count = source.Size();
  }
  if (count == 0) return;
  if (count % 16 != 0) throw EAESError(u"Invalid buffer size for decryption");
  uint8_t block[16];
  while (count >= 16) {
    if (source.Read(block, 16) < 16) throw EStreamError(u"Stream read error");
    if (!aes->DecryptBlocks(block, block, 1)) throw EAESError(u"AES decryption failed");
    if (dest.Write(block, 16) < 16) throw EStreamError(u"Stream write error");
    count -= 16;
  }
}

namespace {

void AnsiKey(const std::u16string& key_text, uint8_t key[16]) {
  std::memset(key, 0, 16);
  const std::string ansi_key = Utf16ToAnsi(key_text);
  std::memcpy(key, ansi_key.data(), std::min<size_t>(16, ansi_key.size()));
}

}  // namespace

std::u16string DecryptHexStr(const std::u16string& hex, const std::u16string& key_text) {
  try {
    TMyStringStream source(HexToAnsiStr(hex));
    TMyStringStream dest;
    uint8_t header[4];
    if (source.Read(header, 4) < 4) return {};
    uint8_t key[16];
    AnsiKey(key_text, key);
    AesEcbDecryptStream(source, source.Size() - 4, key, dest);
    return AnsiToUtf16(dest.DataString());
  } catch (const Exception&) {
    return {};
  }
}

std::u16string EncipherHexStr(const std::u16string& plain, const std::u16string& key_text) {
  std::string bytes = Utf16ToAnsi(plain);
  const uint32_t length = static_cast<uint32_t>(bytes.size());
  // At least one block, so that even an empty text deciphers (to nothing).
  bytes.resize((bytes.size() / 16 + 1) * 16, '\0');
  uint8_t key[16];
  AnsiKey(key_text, key);
  std::unique_ptr<crypto::AesEcb> aes = crypto::AesEcb::Create(key, 16);
  if (!aes) return {};
  auto* data = reinterpret_cast<uint8_t*>(bytes.data());
  if (!aes->EncryptBlocks(data, data, bytes.size() / 16)) return {};
  const uint8_t header[4] = {static_cast<uint8_t>(length), static_cast<uint8_t>(length >> 8),
                             static_cast<uint8_t>(length >> 16),
                             static_cast<uint8_t>(length >> 24)};
  TMyStringStream out;
  out.Write(header, 4);
  out.Write(data, bytes.size());
  return out.GetHexData();
}

std::u16string TrimControl(const std::u16string& text) {
  size_t begin = 0;
  size_t end = text.size();
  while (begin < end && text[begin] <= 32) ++begin;
  while (end > begin && text[end - 1] <= 32) --end;
  return text.substr(begin, end - begin);
}

}  // namespace installer
