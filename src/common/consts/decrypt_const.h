// The program's enciphered constants and the routine that reads them.
#ifndef COMMON_CONSTS_DECRYPT_CONST_H_
#define COMMON_CONSTS_DECRYPT_CONST_H_

#include <string>

namespace installer {

// Enciphered hex texts of the constant table, in the format DecryptHexStr reads.
// What each stands for is decided by the build's settings.
enum class Const {
  kNamedProduct1,           // a product shown with a display name from its file name
  kNamedProduct1Keyword,    // the file-name keyword of that product
  kNamedProduct2,           // two more such products ...
  kNamedProduct3,
  kNamedProducts23Keyword,  // ... sharing one keyword
  kAutoInstallToken,        // first argument that starts an automatic install, window shown
  kCompanionProduct,        // a product whose companion program runs after install
  kCompanionProgram,        // that companion program's file name
};

// The enciphered hex text of a constant.
const std::u16string& EncipheredConst(Const id);

// DecryptHexStr of hex under the build's one-character key, trimmed of
// characters with code 32 or below; empty on any failure.
std::u16string DecryptConst(const std::u16string& hex);

// Shorthand: the plain value of a constant of the table.
std::u16string DecryptConst(Const id);

}  // namespace installer

#endif  // COMMON_CONSTS_DECRYPT_CONST_H_
