#include <windows.h>

#include <fstream>
#include <sstream>
#include <string>

#include "common/text.h"
#include "common/wide.h"
#include "gtest/gtest.h"
#include "server/device_code.h"
#include "winsys/reg_key.h"

namespace installer {
namespace {

constexpr char16_t kSharedKey[] = u"SOFTWARE\\velmora";
constexpr char16_t kSoftId[] = u"DeviceCodeRegistryTestSoft";
constexpr char16_t kProductKey[] = u"SOFTWARE\\DeviceCodeRegistryTestSoft";
constexpr wchar_t kChildOutput[] = L"DEVICE_CODE_TEST_OUTPUT";

struct RawValue {
  bool exists = false;
  DWORD type = REG_NONE;
  std::u16string text;
};

RawValue ReadRaw(const std::u16string& path) {
  RawValue value;
  UniqueHkey key;
  if (::RegOpenKeyExW(HKEY_CURRENT_USER, W(path), 0, KEY_READ, key.receive()) != ERROR_SUCCESS) {
    return value;
  }
  wchar_t data[128] = {};
  DWORD size = sizeof(data) - sizeof(wchar_t);
  value.exists = ::RegQueryValueExW(key.get(), L"guid", nullptr, &value.type,
                                    reinterpret_cast<BYTE*>(data), &size) == ERROR_SUCCESS;
  if (value.exists && value.type == REG_SZ)
    value.text = FromW(data);
  return value;
}

bool IsDeviceCode(const std::u16string& code) {
  if (code.size() != 34)
    return false;
  for (size_t i = 0; i < code.size(); ++i) {
    const char16_t c = code[i];
    const bool digit = c >= u'0' && c <= u'9';
    const bool letter = i < 32 ? (c >= u'A' && c <= u'F') : (c >= u'a' && c <= u'f');
    if (!digit && !letter)
      return false;
  }
  return true;
}

// Runs this test program again, so that only the child case below runs, and
// returns the device code that the child process found.
std::u16string DeviceCodeOfAnotherProcess(const std::u16string& soft_id) {
  wchar_t exe[MAX_PATH] = {};
  ::GetModuleFileNameW(nullptr, exe, MAX_PATH);
  wchar_t temp[MAX_PATH] = {};
  ::GetTempPathW(MAX_PATH, temp);
  const std::u16string output = FromW(temp) + u"device_code_child.txt";
  ::DeleteFileW(W(output));
  ::SetEnvironmentVariableW(kChildOutput, W(output + u"|" + soft_id));

  std::u16string command =
      u"\"" + FromW(exe) + u"\" --gtest_filter=DeviceCodeChildProcess.WritesTheCodeItFinds";
  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process = {};
  const BOOL started = ::CreateProcessW(nullptr, W(command), nullptr, nullptr, FALSE, 0, nullptr,
                                        nullptr, &startup, &process);
  ::SetEnvironmentVariableW(kChildOutput, nullptr);
  if (!started)
    return u"(not started)";
  UniqueHandle process_handle(process.hProcess);
  UniqueHandle thread_handle(process.hThread);
  ::WaitForSingleObject(process_handle.get(), 60000);

  std::ifstream in(Utf16ToUtf8(output), std::ios::binary);
  std::stringstream code;
  code << in.rdbuf();
  return Utf8ToUtf16(code.str());
}

TEST(DeviceCodeChildProcess, WritesTheCodeItFinds) {
  wchar_t request[MAX_PATH * 2] = {};
  if (::GetEnvironmentVariableW(kChildOutput, request, ARRAYSIZE(request)) == 0) {
    GTEST_SKIP() << "runs only as the child of another test";
  }
  const std::u16string text = FromW(request);
  const size_t bar = text.find(u'|');
  std::ofstream(Utf16ToUtf8(text.substr(0, bar)), std::ios::binary)
      << Utf16ToUtf8(getGlobalGUID(text.substr(bar + 1)));
}

class DeviceCodeRegistryTest : public ::testing::Test {
 protected:
  void SetUp() override { Clean(); }
  void TearDown() override { Clean(); }
  static void Clean() {
    ::RegDeleteTreeW(HKEY_CURRENT_USER, W(kSharedKey));
    ::RegDeleteTreeW(HKEY_CURRENT_USER, W(kProductKey));
  }
};

TEST_F(DeviceCodeRegistryTest, ACodeUnderTheSharedKeyIsUsedAndNothingIsWritten) {
  RegWriteString(HKEY_CURRENT_USER, kSharedKey, u"guid", u"SHARED");
  RegWriteString(HKEY_CURRENT_USER, kProductKey, u"guid", u"PRODUCT");
  EXPECT_EQ(getGlobalGUID(kSoftId), u"SHARED");
  EXPECT_EQ(ReadRaw(kSharedKey).text, u"SHARED");
  EXPECT_EQ(ReadRaw(kProductKey).text, u"PRODUCT");
}

TEST_F(DeviceCodeRegistryTest, AProductKeyCodeIsUsedButNeverCopiedToTheSharedKey) {
  RegWriteString(HKEY_CURRENT_USER, kProductKey, u"guid", u"PRODUCT");
  EXPECT_EQ(getGlobalGUID(kSoftId), u"PRODUCT");
  EXPECT_FALSE(ReadRaw(kSharedKey).exists);
  // Another product does not see this product's code.
  const std::u16string other = getGlobalGUID(u"DeviceCodeRegistryTestOther");
  EXPECT_TRUE(IsDeviceCode(other));
  ::RegDeleteTreeW(HKEY_CURRENT_USER, L"SOFTWARE\\DeviceCodeRegistryTestOther");
}

TEST_F(DeviceCodeRegistryTest, ANewCodeIsStoredOnceAndFoundByTheNextProcess) {
  const std::u16string code = getGlobalGUID(kSoftId);
  ASSERT_TRUE(IsDeviceCode(code)) << Utf16ToUtf8(code);
  const RawValue stored = ReadRaw(kSharedKey);
  EXPECT_EQ(stored.type, static_cast<DWORD>(REG_SZ));
  EXPECT_EQ(stored.text, code);
  EXPECT_FALSE(ReadRaw(kProductKey).exists);

  EXPECT_EQ(getGlobalGUID(kSoftId), code);
  EXPECT_EQ(DeviceCodeOfAnotherProcess(kSoftId), code);
  EXPECT_EQ(DeviceCodeOfAnotherProcess(u"DeviceCodeRegistryTestOther"), code);
  ::RegDeleteTreeW(HKEY_CURRENT_USER, L"SOFTWARE\\DeviceCodeRegistryTestOther");
}

TEST_F(DeviceCodeRegistryTest, ASharedValueOfAnotherTypeIsReplacedByANewTextCode) {
  UniqueHkey key;
  ASSERT_EQ(::RegCreateKeyExW(HKEY_CURRENT_USER, W(kSharedKey), 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, key.receive(), nullptr),
            ERROR_SUCCESS);
  const DWORD number = 42;
  ASSERT_EQ(::RegSetValueExW(key.get(), L"guid", 0, REG_DWORD,
                             reinterpret_cast<const BYTE*>(&number), sizeof(number)),
            ERROR_SUCCESS);
  const std::u16string code = getGlobalGUID(kSoftId);
  EXPECT_TRUE(IsDeviceCode(code));
  const RawValue stored = ReadRaw(kSharedKey);
  EXPECT_EQ(stored.type, static_cast<DWORD>(REG_SZ));
  EXPECT_EQ(stored.text, code);
}

}  // namespace
}  // namespace installer
