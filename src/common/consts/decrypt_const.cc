#include "common/consts/decrypt_const.h"

#include "common/enciphered_text.h"

namespace installer {

namespace {

#include "common/consts/const_table.inc"

}  // namespace

const std::u16string& EncipheredConst(Const id) {
  static const std::u16string* const table = [] {
    static const std::u16string values[] = {
        kNamedProduct1Hex,   kNamedProduct1KeywordHex, kNamedProduct2Hex,
        kNamedProduct3Hex,   kNamedProducts23KeywordHex, kAutoInstallTokenHex,
        kCompanionProductHex, kCompanionProgramHex};
    return values;
  }();
  return table[static_cast<int>(id)];
}

std::u16string DecryptConst(const std::u16string& hex) {
  return TrimControl(DecryptHexStr(hex, INSTALLER_CONST_KEY_TEXT));
}

std::u16string DecryptConst(Const id) {
  return DecryptConst(EncipheredConst(id));
}

}  // namespace installer
