#include "common/consts/decrypt_const.h"

#include <gtest/gtest.h>

#include "common/enciphered_text.h"

namespace installer {
namespace {

TEST(DecryptConstTest, TrimsTheFilling) {
  const std::u16string hex = EncipherHexStr(u"  token\t", INSTALLER_CONST_KEY_FOR_TESTS);
  EXPECT_EQ(DecryptConst(hex), u"token");
}

TEST(DecryptConstTest, FailureGivesEmptyText) {
  EXPECT_EQ(DecryptConst(u"00112233"), u"");
  EXPECT_EQ(DecryptConst(u""), u"");
}

TEST(DecryptConstTest, TableMatchesBuildSettings) {
  // Each entry deciphers to the value configured for the build (empty unless set).
  EXPECT_EQ(DecryptConst(Const::kAutoInstallToken), INSTALLER_CONST_AUTO_INSTALL_TOKEN_FOR_TESTS);
  EXPECT_EQ(DecryptConst(Const::kCompanionProgram), INSTALLER_CONST_COMPANION_PROGRAM_FOR_TESTS);
}

}  // namespace
}  // namespace installer
