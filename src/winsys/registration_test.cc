// Associations, the URL protocol and the Run value, read back from the registry.
#include <windows.h>
// sddl.h needs the declarations of windows.h.
#include <sddl.h>

#include "gtest/gtest.h"
#include "winsys/autorun.h"
#include "winsys/file_association.h"
#include "winsys/shell_notify.h"
#include "winsys/testing/test_registry.h"
#include "winsys/url_protocol.h"

namespace installer {
namespace {

constexpr char16_t kExe[] = u"C:\\Program Files\\Product\\app.exe";
constexpr char16_t kFileExts[] =
    u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\FileExts\\.wxyz";
constexpr char16_t kRun[] = u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";

int g_notifications = 0;
void CountNotification() {
  ++g_notifications;
}

class RegistrationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_notifications = 0;
    previous_hook_ = SetAssocChangedHookForTesting(&CountNotification);
    Clean();
  }
  void TearDown() override {
    SetAssocChangedHookForTesting(previous_hook_);
    Clean();
  }
  static void Clean() {
    RegDeleteTreeForTest(HKEY_CLASSES_ROOT, u".wxyz");
    RegDeleteTreeForTest(HKEY_CLASSES_ROOT, u"wxyzFile");
    RegDeleteTreeForTest(HKEY_CURRENT_USER, kFileExts);
    RegDeleteTreeForTest(HKEY_CLASSES_ROOT, u"wxyzproto", KEY_WOW64_64KEY);
  }

  AssocChangedHook previous_hook_ = nullptr;
};

TEST_F(RegistrationTest, FileAssociationWritesClassesAndUserChoice) {
  RegisterFileAssociation(u".wxyz", u"wxyzFile", u"wxyzFile", kExe);
  EXPECT_EQ(RegValue(HKEY_CLASSES_ROOT, u".wxyz", u""), u"wxyzFile");
  EXPECT_EQ(RegValue(HKEY_CLASSES_ROOT, u"wxyzFile", u""), u"wxyzFile");
  EXPECT_EQ(RegValue(HKEY_CLASSES_ROOT, u"wxyzFile\\shell\\open\\command", u""),
            u"\"C:\\Program Files\\Product\\app.exe\" \"%1\"");
  EXPECT_EQ(RegValue(HKEY_CURRENT_USER, std::u16string(kFileExts) + u"\\UserChoice", u"Progid"),
            u"wxyzFile");
  EXPECT_EQ(g_notifications, 1);

  // Same choice already stored: the class entries are written again, the shell
  // is left alone.
  RegSetForTest(HKEY_CLASSES_ROOT, u".wxyz", u"", u"otherFile");
  RegisterFileAssociation(u".wxyz", u"wxyzFile", u"wxyzFile", kExe);
  EXPECT_EQ(RegValue(HKEY_CLASSES_ROOT, u".wxyz", u""), u"wxyzFile");
  EXPECT_EQ(g_notifications, 1);
}

TEST_F(RegistrationTest, ProtectedUserChoiceFallsBackToFileExtsKey) {
  // As Windows protects it: everyone may read, nobody may set values.
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  ASSERT_TRUE(::ConvertStringSecurityDescriptorToSecurityDescriptorW(
      L"D:P(D;;0x6;;;WD)(A;;KA;;;WD)", SDDL_REVISION_1, &descriptor, nullptr));
  RegSetForTest(HKEY_CURRENT_USER, std::u16string(kFileExts) + u"\\UserChoice", u"Progid",
                u"oldFile");
  HKEY user_choice = nullptr;
  ASSERT_EQ(::RegOpenKeyExW(HKEY_CURRENT_USER,
                            L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\FileExts\\."
                            L"wxyz\\UserChoice",
                            0, WRITE_DAC, &user_choice),
            ERROR_SUCCESS);
  ASSERT_EQ(::RegSetKeySecurity(user_choice, DACL_SECURITY_INFORMATION, descriptor), ERROR_SUCCESS);
  ::RegCloseKey(user_choice);
  ::LocalFree(descriptor);
  HKEY probe = nullptr;
  if (::RegOpenKeyExW(HKEY_CURRENT_USER,
                      L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\FileExts\\."
                      L"wxyz\\UserChoice",
                      0, KEY_ALL_ACCESS, &probe) == ERROR_SUCCESS) {
    ::RegCloseKey(probe);
    GTEST_SKIP() << "this registry does not enforce key permissions";
  }

  RegisterFileAssociation(u".wxyz", u"wxyzFile", u"wxyzFile", kExe);
  EXPECT_EQ(RegValue(HKEY_CURRENT_USER, kFileExts, u"Progid"), u"wxyzFile");
  EXPECT_EQ(RegValue(HKEY_CURRENT_USER, std::u16string(kFileExts) + u"\\UserChoice", u"Progid"),
            u"oldFile");
  EXPECT_EQ(g_notifications, 1);
}

TEST_F(RegistrationTest, UrlProtocolWritesCommandOnceIn64BitView) {
  const std::u16string command_key = u"wxyzproto\\shell\\open\\command";
  RegisterUrlProtocol(u"wxyzproto", u"URL:Wxyz Protocol", kExe);
  EXPECT_EQ(RegValue(HKEY_CLASSES_ROOT, u"wxyzproto", u"", KEY_WOW64_64KEY), u"URL:Wxyz Protocol");
  EXPECT_EQ(RegValue(HKEY_CLASSES_ROOT, u"wxyzproto", u"URL Protocol", KEY_WOW64_64KEY), kExe);
  EXPECT_EQ(RegValue(HKEY_CLASSES_ROOT, command_key, u"", KEY_WOW64_64KEY),
            u"\"C:\\Program Files\\Product\\app.exe\" \"%1\"");
  EXPECT_EQ(g_notifications, 1);
  const unsigned long long written = RegLastWrite(HKEY_CLASSES_ROOT, command_key, KEY_WOW64_64KEY);

  ::Sleep(50);
  RegSetForTest(HKEY_CLASSES_ROOT, u"wxyzproto", u"", u"changed", KEY_WOW64_64KEY);
  RegisterUrlProtocol(u"wxyzproto", u"URL:Wxyz Protocol", kExe);
  EXPECT_EQ(RegValue(HKEY_CLASSES_ROOT, u"wxyzproto", u"", KEY_WOW64_64KEY), u"URL:Wxyz Protocol");
  EXPECT_EQ(RegLastWrite(HKEY_CLASSES_ROOT, command_key, KEY_WOW64_64KEY), written);
  EXPECT_EQ(g_notifications, 1);

  RegisterUrlProtocol(u"wxyzproto", u"URL:Wxyz Protocol", u"D:\\moved\\app.exe");
  EXPECT_EQ(RegValue(HKEY_CLASSES_ROOT, command_key, u"", KEY_WOW64_64KEY),
            u"\"D:\\moved\\app.exe\" \"%1\"");
  EXPECT_EQ(g_notifications, 2);
}

TEST_F(RegistrationTest, RunValueIsQuotedWrittenOnlyWhenDifferentAndRemoved) {
  const std::u16string quoted = u"\"" + std::u16string(kExe) + u"\"";
  SetAutoRun(u"wxyzSoft", false, kExe);  // absent: nothing to do
  EXPECT_EQ(RegValue(HKEY_CURRENT_USER, kRun, u"wxyzSoft"), u"<missing>");

  RegSetForTest(HKEY_CURRENT_USER, kRun, u"wxyzSoft", kExe);  // unquoted
  SetAutoRun(u"wxyzSoft", true, kExe);
  EXPECT_EQ(RegValue(HKEY_CURRENT_USER, kRun, u"wxyzSoft"), quoted);

  const unsigned long long written = RegLastWrite(HKEY_CURRENT_USER, kRun);
  ::Sleep(50);
  SetAutoRun(u"wxyzSoft", true, kExe);
  EXPECT_EQ(RegLastWrite(HKEY_CURRENT_USER, kRun), written);

  SetAutoRun(u"wxyzSoft", false, kExe);
  EXPECT_EQ(RegValue(HKEY_CURRENT_USER, kRun, u"wxyzSoft"), u"<missing>");
}

TEST(ShellNotifyTest, RealNotificationReturnsPromptly) {
  const ULONGLONG start = ::GetTickCount64();
  NotifyAssocChanged();
  EXPECT_LT(::GetTickCount64() - start, 5000u);
}

}  // namespace
}  // namespace installer
