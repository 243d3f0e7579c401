#include <cstdint>
#include <random>
#include <string>

#include "common/crypto.h"
#include "server/device_code.h"

namespace installer {

std::u16string NewGUIDCode() {
  std::random_device random;
  uint8_t bytes[16];
  for (uint8_t& byte : bytes)
    byte = static_cast<uint8_t>(random());
  const std::string hex = crypto::HexUpper(bytes, sizeof(bytes));
  const std::string text = "{" + hex.substr(0, 8) + "-" + hex.substr(8, 4) + "-" +
                           hex.substr(12, 4) + "-" + hex.substr(16, 4) + "-" + hex.substr(20) + "}";
  return DeviceCodeFromGuidText(std::u16string(text.begin(), text.end()));
}

std::u16string getGlobalGUID(const std::u16string&) {
  static const std::u16string code = NewGUIDCode();
  return code;
}

}  // namespace installer
