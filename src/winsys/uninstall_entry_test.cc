#include "winsys/uninstall_entry.h"

#include <windows.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "common/error.h"
#include "common/text.h"
#include "common/wide.h"
#include "gtest/gtest.h"
#include "winsys/reg_key.h"

namespace installer {
namespace {

using namespace std::string_literals;

constexpr char16_t kSoftId[] = u"UninstallEntryTestSoft";
constexpr char16_t k32BitEntry[] =
    u"Software\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\"
    u"UninstallEntryTestSoft";
constexpr char16_t kNativeEntry[] =
    u"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\UninstallEntryTestSoft";

struct Value {
  std::u16string name;
  DWORD type = REG_NONE;
  std::u16string data;  // raw, terminating null included
  bool operator==(const Value& o) const {
    return name == o.name && type == o.type && data == o.data;
  }
  bool operator<(const Value& o) const { return name < o.name; }
};

void PrintTo(const Value& value, std::ostream* out) {
  std::u16string data = value.data;
  for (char16_t& c : data) {
    if (c == u'\0')
      c = u'0';
  }
  *out << Utf16ToUtf8(value.name) << "=" << value.type << ":" << Utf16ToUtf8(data);
}

// Every value of a key, sorted by name: Wine enumerates values by name, not in
// the order they were written, so the order cannot be observed here. Opened
// from the 64-bit view so that the redirected path is checked literally.
std::vector<Value> ValuesOf(const std::u16string& path) {
  std::vector<Value> values;
  UniqueHkey key;
  if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, W(path), 0, KEY_READ | KEY_WOW64_64KEY, key.receive()) !=
      ERROR_SUCCESS) {
    return values;
  }
  for (DWORD index = 0;; ++index) {
    wchar_t name[256];
    DWORD name_length = 256;
    wchar_t data[1024];
    DWORD data_size = sizeof(data);
    Value value;
    if (::RegEnumValueW(key.get(), index, name, &name_length, nullptr, &value.type,
                        reinterpret_cast<BYTE*>(data), &data_size) != ERROR_SUCCESS) {
      break;
    }
    value.name = FromW(name, name_length);
    value.data = FromW(data, data_size / sizeof(wchar_t));
    values.push_back(std::move(value));
  }
  std::sort(values.begin(), values.end());
  return values;
}

bool KeyExists64(const std::u16string& path) {
  UniqueHkey key;
  return ::RegOpenKeyExW(HKEY_LOCAL_MACHINE, W(path), 0, KEY_READ | KEY_WOW64_64KEY,
                         key.receive()) == ERROR_SUCCESS;
}

Value Sz(const std::u16string& name, const std::u16string& text) {
  return Value{name, REG_SZ, text + u'\0'};
}

std::vector<Value> Sorted(std::vector<Value> values) {
  std::sort(values.begin(), values.end());
  return values;
}

class UninstallEntryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Clean();
    previous_sink_ = SetErrorCodeSinkForTesting([this](int32_t code) { codes_.push_back(code); });
  }
  void TearDown() override {
    SetErrorCodeSinkForTesting(std::move(previous_sink_));
    Clean();
  }
  static void Clean() {
    ::RegDeleteTreeW(HKEY_LOCAL_MACHINE, W(k32BitEntry));
    ::RegDeleteTreeW(HKEY_LOCAL_MACHINE, W(kNativeEntry));
  }

  std::vector<int32_t> codes_;
  std::function<void(int32_t)> previous_sink_;
};

TEST_F(UninstallEntryTest, WritesTheValuesInThe32BitView) {
  WriteUninstallEntry(kSoftId, u"Photo Tool", u"C:\\Program Files\\Photo\\photo.exe",
                      u"C:\\Program Files\\Photo", u"2.1.0", u" ");
  const std::vector<Value> expected = {
      Sz(u"DisplayName", u"Photo Tool"),
      Sz(u"DisplayIcon", u"\"C:\\Program Files\\Photo\\photo.exe\""),
      Sz(u"UninstallString", u"\"C:\\Program Files\\Photo\\unin.exe\""),
      Sz(u"DisplayVersion", u"2.1.0"),
      Sz(u"Publisher", u" "),
      Sz(u"ExePath", u"\"C:\\Program Files\\Photo\\photo.exe\""),
  };
  EXPECT_EQ(ValuesOf(k32BitEntry), Sorted(expected));
  EXPECT_FALSE(KeyExists64(kNativeEntry));
  EXPECT_TRUE(codes_.empty());

  EXPECT_EQ(ReadInstalledExePath(kSoftId), u"C:\\Program Files\\Photo\\photo.exe");
  EXPECT_EQ(ReadInstalledVersion(kSoftId), u"2.1.0");
}

TEST(UninstallEntryValuesTest, NamesInWritingOrderWithQuotedPaths) {
  const std::vector<UninstallEntryValue> rows =
      UninstallEntryValues(u"Name", u"C:\\P\\p.exe", u"C:\\P", u"1.0", u" ");
  std::vector<std::u16string> names;
  for (const UninstallEntryValue& row : rows)
    names.push_back(row.name);
  EXPECT_EQ(names, (std::vector<std::u16string>{u"DisplayName", u"DisplayIcon", u"UninstallString",
                                                u"DisplayVersion", u"Publisher", u"ExePath"}));
  ASSERT_EQ(rows.size(), 6u);
  EXPECT_EQ(rows[1].value, u"\"C:\\P\\p.exe\"");
  EXPECT_EQ(rows[2].value, u"\"C:\\P\\unin.exe\"");
  EXPECT_EQ(rows[5].value, u"\"C:\\P\\p.exe\"");
  // Only the name and the uninstall command are written when empty.
  for (const UninstallEntryValue& row : rows) {
    EXPECT_EQ(row.written_when_empty, row.name == u"DisplayName" || row.name == u"UninstallString")
        << Utf16ToUtf8(row.name);
  }
}

TEST_F(UninstallEntryTest, EmptyVersionAndPublisherLeaveEarlierValuesAlone) {
  WriteUninstallEntry(kSoftId, u"Old", u"C:\\P\\old.exe", u"C:\\P", u"1.0", u" ");
  WriteUninstallEntry(kSoftId, u"", u"C:\\P\\new.exe", u"C:\\P", u"", u"");
  const std::vector<Value> expected = {
      Sz(u"DisplayName", u""),  // written even when empty
      Sz(u"DisplayIcon", u"\"C:\\P\\new.exe\""),
      Sz(u"UninstallString", u"\"C:\\P\\unin.exe\""),
      Sz(u"DisplayVersion", u"1.0"),
      Sz(u"Publisher", u" "),
      Sz(u"ExePath", u"\"C:\\P\\new.exe\""),
  };
  EXPECT_EQ(ValuesOf(k32BitEntry), Sorted(expected));
  EXPECT_EQ(ReadInstalledVersion(kSoftId), u"1.0");
}

TEST_F(UninstallEntryTest, ReadingANeverInstalledProductLeavesAnEmptyEntryKey) {
  EXPECT_EQ(ReadInstalledExePath(kSoftId), u"");
  EXPECT_TRUE(KeyExists64(k32BitEntry));
  EXPECT_TRUE(ValuesOf(k32BitEntry).empty());
  EXPECT_EQ(ReadInstalledVersion(kSoftId), u"");
}

TEST_F(UninstallEntryTest, ReadInstalledExePathDropsEveryDoubleQuote) {
  RegWriteString(HKEY_LOCAL_MACHINE, UninstallKeyPath(kSoftId), u"DisplayIcon",
                 u"\"C:\\a \"b\"\\c.exe\"");
  EXPECT_EQ(ReadInstalledExePath(kSoftId), u"C:\\a b\\c.exe");
  RegWriteString(HKEY_LOCAL_MACHINE, UninstallKeyPath(kSoftId), u"DisplayIcon", u"C:\\bare.exe");
  EXPECT_EQ(ReadInstalledExePath(kSoftId), u"C:\\bare.exe");
}

TEST_F(UninstallEntryTest, DeleteRemovesTheEntryWithItsSubkeysOnly) {
  WriteUninstallEntry(kSoftId, u"n", u"C:\\P\\p.exe", u"C:\\P", u"1", u" ");
  RegWriteString(HKEY_LOCAL_MACHINE, UninstallKeyPath(kSoftId) + u"\\sub\\deeper", u"v", u"x");
  RegWriteString(HKEY_LOCAL_MACHINE, UninstallKeyPath(u"UninstallEntryTestOther"), u"v", u"x");

  DeleteUninstallEntry(kSoftId);
  EXPECT_FALSE(KeyExists64(k32BitEntry));
  EXPECT_EQ(RegReadString(HKEY_LOCAL_MACHINE, UninstallKeyPath(u"UninstallEntryTestOther"), u"v"),
            u"x");

  // Nothing to delete: no error, no box, and an empty identifier never takes
  // the whole Uninstall key with it.
  DeleteUninstallEntry(kSoftId);
  DeleteUninstallEntry(u"");
  EXPECT_EQ(RegReadString(HKEY_LOCAL_MACHINE, UninstallKeyPath(u"UninstallEntryTestOther"), u"v"),
            u"x");
  EXPECT_TRUE(codes_.empty());
  RegKey cleanup;
  cleanup.SetRootKey(HKEY_LOCAL_MACHINE);
  cleanup.DeleteKey(UninstallKeyPath(u"UninstallEntryTestOther"));
}

TEST_F(UninstallEntryTest, EmptySoftIdWritesNothingOnTheUninstallKey) {
  WriteUninstallEntry(u"", u"n", u"C:\\P\\p.exe", u"C:\\P", u"1", u" ");
  RegKey reg;
  reg.SetRootKey(HKEY_LOCAL_MACHINE);
  ASSERT_TRUE(reg.OpenKey(u"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall", false));
  EXPECT_FALSE(reg.ValueExists(u"DisplayName"));
  EXPECT_FALSE(reg.ValueExists(u"UninstallString"));
}

TEST_F(UninstallEntryTest, AFailedKeyShowsItsCodeAndThenOneCodePerValue) {
  // A key name longer than the registry allows cannot be created.
  const std::u16string too_long(300, u'x');
  WriteUninstallEntry(too_long, u"n", u"C:\\P\\p.exe", u"C:\\P", u"1.0", u" ");
  ASSERT_EQ(codes_.size(), 7u);
  EXPECT_NE(codes_[0], ERROR_SUCCESS);
  for (size_t i = 1; i < codes_.size(); ++i)
    EXPECT_EQ(codes_[i], ERROR_INVALID_HANDLE) << i;

  // Values that are skipped when empty show no code of their own.
  codes_.clear();
  WriteUninstallEntry(too_long, u"n", u"C:\\P\\p.exe", u"C:\\P", u"", u"");
  EXPECT_EQ(codes_.size(), 5u);
}

TEST_F(UninstallEntryTest, SetRegStringShowsTheCodeInsteadOfThrowing) {
  SetRegString(nullptr, u"v", u"x");
  SetRegStringIfAny(nullptr, u"v", u"");
  EXPECT_EQ(codes_, std::vector<int32_t>{ERROR_INVALID_HANDLE});
}

}  // namespace
}  // namespace installer
