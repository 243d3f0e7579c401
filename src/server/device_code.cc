#include "server/device_code.h"

#include "common/crypto.h"

namespace installer {

std::string MD5Hex(const std::string& text) {
  const crypto::Md5Digest digest = crypto::Md5(text.data(), text.size());
  return crypto::HexLower(digest.data(), digest.size());
}

std::u16string DeviceCodeFromGuidText(const std::u16string& guid_text) {
  // The check digits are taken over the braced text form, so the server can
  // tell a code of ours from a bare GUID.
  const std::string narrow(guid_text.begin(), guid_text.end());
  const std::string check = MD5Hex(narrow).substr(0, 2);
  std::u16string code;
  for (char16_t c : guid_text + std::u16string(check.begin(), check.end())) {
    if (c != u'{' && c != u'}' && c != u'-')
      code.push_back(c);
  }
  return code;
}

}  // namespace installer
