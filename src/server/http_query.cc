#include "server/http_query.h"

#include "common/text.h"

namespace installer {

std::u16string JoinUrlAndParams(const std::u16string& url, const std::u16string& params) {
  std::u16string joined = url;
  const size_t question = url.find(u'?');
  if (question == std::u16string::npos)
    joined += u'?';
  std::u16string_view rest(params);
  if (!rest.empty() && rest.front() == u'&')
    rest.remove_prefix(1);
  const bool has_own_query =
      question != std::u16string::npos && question + 1 < url.size() && url.back() != u'&';
  if (has_own_query && !rest.empty())
    joined += u'&';
  joined += rest;
  return joined;
}

std::u16string PercentEncode(std::u16string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::u16string encoded;
  for (unsigned char byte : Utf16ToUtf8(text)) {
    const bool unreserved = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                            (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' ||
                            byte == '_' || byte == '~';
    if (unreserved) {
      encoded += static_cast<char16_t>(byte);
    } else {
      encoded += u'%';
      encoded += static_cast<char16_t>(kHex[byte >> 4]);
      encoded += static_cast<char16_t>(kHex[byte & 0xF]);
    }
  }
  return encoded;
}

}  // namespace installer
