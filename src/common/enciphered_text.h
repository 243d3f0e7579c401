// Reading of enciphered hex text: upper-case hex pairs standing for a 4-byte
// header (ignored) followed by AES-128 ECB cipher blocks of ANSI text.
#ifndef COMMON_ENCIPHERED_TEXT_H_
#define COMMON_ENCIPHERED_TEXT_H_

#include <cstdint>
#include <string>

namespace installer {

// An in-memory byte stream with a read/write position.
class TMyStringStream {
 public:
  TMyStringStream() = default;
  explicit TMyStringStream(std::string bytes) : data_(std::move(bytes)) {}

  // Reads up to count bytes into buffer; returns how many were read.
  size_t Read(void* buffer, size_t count);
  // Writes count bytes at the position, growing the stream; returns count.
  size_t Write(const void* buffer, size_t count);
  void Seek(size_t position) { position_ = position < data_.size() ? position : data_.size(); }
  size_t Position() const { return position_; }
  size_t Size() const { return data_.size(); }
  const std::string& DataString() const { return data_; }

  // The whole content, every byte as two upper-case hex digits.
  std::u16string GetHexData() const;

 private:
  std::string data_;
  size_t position_ = 0;
};

// a*16 + b - 17, where a and b are the 1-based positions of the two characters
// in "0123456789ABCDEF" (0 for any other character, lower case included).
int HexPairToByte(const std::u16string& pair);

// The bytes a hex text stands for; an odd last digit pairs with position 0.
std::string HexToAnsiStr(const std::u16string& hex);

// Deciphers count bytes of source (from its position; 0 = the whole stream
// from its start) with AES-128 ECB into dest. Throws EAESError or EStreamError.
void AesEcbDecryptStream(TMyStringStream& source, size_t count, const uint8_t key[16],
                         TMyStringStream& dest);

// The plain text of an enciphered hex text under key_text (its first 16 ANSI
// bytes, zero-filled); empty on any failure. Never throws.
std::u16string DecryptHexStr(const std::u16string& hex, const std::u16string& key_text);

// The writer's side: text in the ANSI code page, zero-filled to whole blocks,
// enciphered under key_text, behind a header holding the text's byte length.
std::u16string EncipherHexStr(const std::u16string& plain, const std::u16string& key_text);

// Removes leading and trailing characters with code 32 or below.
std::u16string TrimControl(const std::u16string& text);

}  // namespace installer

#endif  // COMMON_ENCIPHERED_TEXT_H_
