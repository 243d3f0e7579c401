#include "winsys/reg_key.h"

#include <windows.h>

#include <string>

#include "common/error.h"
#include "common/wide.h"
#include "gtest/gtest.h"

namespace installer {
namespace {

using namespace std::string_literals;

constexpr char16_t kTestRoot[] = u"Software\\RegKeyTest";

// Raw access that bypasses the object under test.
bool RawKeyExists(HKEY root, const std::u16string& path, REGSAM view = 0) {
  UniqueHkey key;
  return ::RegOpenKeyExW(root, W(path), 0, KEY_READ | view, key.receive()) == ERROR_SUCCESS;
}

void RawSetValue(const std::u16string& path,
                 const std::u16string& name,
                 DWORD type,
                 const void* data,
                 DWORD size) {
  UniqueHkey key;
  ASSERT_EQ(::RegCreateKeyExW(HKEY_CURRENT_USER, W(path), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                              key.receive(), nullptr),
            ERROR_SUCCESS);
  ASSERT_EQ(::RegSetValueExW(key.get(), W(name), 0, type, static_cast<const BYTE*>(data), size),
            ERROR_SUCCESS);
}

struct RawValue {
  LONG result = ERROR_FILE_NOT_FOUND;
  DWORD type = REG_NONE;
  std::u16string data;  // raw bytes as UTF-16 units, nulls included
};

RawValue RawGetValue(HKEY root,
                     const std::u16string& path,
                     const std::u16string& name,
                     REGSAM view = 0) {
  RawValue value;
  UniqueHkey key;
  value.result = ::RegOpenKeyExW(root, W(path), 0, KEY_READ | view, key.receive());
  if (value.result != ERROR_SUCCESS)
    return value;
  wchar_t buffer[512] = {};
  DWORD size = sizeof(buffer);
  value.result = ::RegQueryValueExW(key.get(), W(name), nullptr, &value.type,
                                    reinterpret_cast<BYTE*>(buffer), &size);
  if (value.result == ERROR_SUCCESS)
    value.data = FromW(buffer, size / sizeof(wchar_t));
  return value;
}

class RegKeyTest : public ::testing::Test {
 protected:
  void SetUp() override { ::RegDeleteTreeW(HKEY_CURRENT_USER, W(kTestRoot)); }
  void TearDown() override { ::RegDeleteTreeW(HKEY_CURRENT_USER, W(kTestRoot)); }

  static std::u16string Path(const std::u16string& rest) {
    return std::u16string(kTestRoot) + u"\\" + rest;
  }
};

TEST_F(RegKeyTest, OpenWithCreateMakesMissingKeysAndWithoutCreateDoesNot) {
  RegKey reg;
  EXPECT_FALSE(reg.OpenKey(Path(u"absent"), /*can_create=*/false));
  EXPECT_EQ(reg.last_error(), ERROR_FILE_NOT_FOUND);
  EXPECT_FALSE(reg.has_open_key());
  EXPECT_FALSE(RawKeyExists(HKEY_CURRENT_USER, Path(u"absent")));

  EXPECT_TRUE(reg.OpenKey(Path(u"made\\deep"), /*can_create=*/true));
  EXPECT_TRUE(reg.has_open_key());
  EXPECT_TRUE(RawKeyExists(HKEY_CURRENT_USER, Path(u"made\\deep")));
}

TEST_F(RegKeyTest, PathsAreRelativeToTheOpenKeyUnlessTheyStartWithABackslash) {
  RegKey reg;
  // Nothing open: a relative path starts at the root.
  ASSERT_TRUE(reg.OpenKey(Path(u"a"), true));
  EXPECT_EQ(reg.current_path(), Path(u"a"));

  ASSERT_TRUE(reg.OpenKey(u"b", true));
  EXPECT_EQ(reg.current_path(), Path(u"a\\b"));
  reg.WriteString(u"where", u"a\\b");
  EXPECT_EQ(RawGetValue(HKEY_CURRENT_USER, Path(u"a\\b"), u"where").data, u"a\\b\0"s);

  ASSERT_TRUE(reg.OpenKey(u"\\" + Path(u"c"), true));
  EXPECT_EQ(reg.current_path(), Path(u"c"));
  reg.WriteString(u"where", u"c");
  EXPECT_EQ(RawGetValue(HKEY_CURRENT_USER, Path(u"c"), u"where").data, u"c\0"s);
  EXPECT_FALSE(RawKeyExists(HKEY_CURRENT_USER, Path(u"a\\b\\") + Path(u"c")));
}

TEST_F(RegKeyTest, FailedOpenKeepsThePreviousKeyOpenAndCurrent) {
  RegKey reg;
  ASSERT_TRUE(reg.OpenKey(Path(u"kept"), true));
  EXPECT_FALSE(reg.OpenKey(u"missing", /*can_create=*/false));
  EXPECT_FALSE(reg.OpenKey(u"\\" + Path(u"missing"), /*can_create=*/false));
  ASSERT_TRUE(reg.has_open_key());
  EXPECT_EQ(reg.current_path(), Path(u"kept"));

  reg.WriteString(u"v", u"still here");
  EXPECT_EQ(RawGetValue(HKEY_CURRENT_USER, Path(u"kept"), u"v").data, u"still here\0"s);
  // The next relative open still starts from the kept key.
  ASSERT_TRUE(reg.OpenKey(u"child", true));
  EXPECT_TRUE(RawKeyExists(HKEY_CURRENT_USER, Path(u"kept\\child")));
}

TEST_F(RegKeyTest, ChangingTheRootClosesTheOpenKey) {
  RegKey reg;
  ASSERT_TRUE(reg.OpenKey(Path(u"x"), true));
  reg.SetRootKey(HKEY_CURRENT_USER);
  EXPECT_FALSE(reg.has_open_key());
  EXPECT_EQ(reg.ReadString(u"anything"), u"");
  // A relative path now starts at the root again, not below "x".
  ASSERT_TRUE(reg.OpenKey(Path(u"y"), true));
  EXPECT_FALSE(RawKeyExists(HKEY_CURRENT_USER, Path(u"x\\") + Path(u"y")));
}

TEST_F(RegKeyTest, ReadStringByValueType) {
  const std::u16string key = Path(u"types");
  const wchar_t sz[] = L"plain";
  const wchar_t expand[] = L"%TEMP%\\x";
  const wchar_t embedded_null[] = L"ab\0cd";
  const wchar_t no_terminator[] = {L'r', L'a', L'w'};
  const wchar_t multi[] = L"one\0two\0";
  const DWORD dword = 7;
  const BYTE binary[] = {1, 2, 3, 4};
  RawSetValue(key, u"sz", REG_SZ, sz, sizeof(sz));
  RawSetValue(key, u"expand", REG_EXPAND_SZ, expand, sizeof(expand));
  RawSetValue(key, u"embedded_null", REG_SZ, embedded_null, sizeof(embedded_null));
  RawSetValue(key, u"no_terminator", REG_SZ, no_terminator, sizeof(no_terminator));
  RawSetValue(key, u"empty", REG_SZ, L"", sizeof(wchar_t));
  RawSetValue(key, u"zero_size", REG_SZ, nullptr, 0);
  RawSetValue(key, u"", REG_SZ, sz, sizeof(sz));
  RawSetValue(key, u"multi", REG_MULTI_SZ, multi, sizeof(multi));
  RawSetValue(key, u"dword", REG_DWORD, &dword, sizeof(dword));
  RawSetValue(key, u"binary", REG_BINARY, binary, sizeof(binary));
  RawSetValue(key, u"empty_binary", REG_BINARY, nullptr, 0);

  struct Case {
    const char16_t* name;
    const char16_t* text;  // null: the read throws
  } cases[] = {
      {u"sz", u"plain"},
      {u"expand", u"%TEMP%\\x"},  // stays unexpanded
      {u"embedded_null", u"ab"},
      {u"no_terminator", u"raw"},
      {u"empty", u""},
      {u"zero_size", u""},
      {u"", u"plain"},  // the default value
      {u"missing", u""},
      {u"multi", nullptr},
      {u"dword", nullptr},
      {u"binary", nullptr},
      {u"empty_binary", nullptr},
  };
  RegKey reg;
  ASSERT_TRUE(reg.OpenKey(key, false));
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
    if (c.text) {
      EXPECT_EQ(reg.ReadString(c.name), c.text);
    } else {
      EXPECT_THROW(reg.ReadString(c.name), Exception);
    }
  }
}

TEST_F(RegKeyTest, WriteStoresRegSzWithTheTerminatingNullCounted) {
  RegKey reg;
  ASSERT_TRUE(reg.OpenKey(Path(u"w"), true));
  reg.WriteString(u"text", u"\u4e2d\u6587 ok");
  reg.WriteString(u"blank", u"");
  const RawValue text = RawGetValue(HKEY_CURRENT_USER, Path(u"w"), u"text");
  EXPECT_EQ(text.type, static_cast<DWORD>(REG_SZ));
  EXPECT_EQ(text.data, u"\u4e2d\u6587 ok\0"s);
  const RawValue blank = RawGetValue(HKEY_CURRENT_USER, Path(u"w"), u"blank");
  EXPECT_EQ(blank.type, static_cast<DWORD>(REG_SZ));
  EXPECT_EQ(blank.data, u"\0"s);
  // Overwriting a value of another type turns it into text.
  const DWORD dword = 1;
  RawSetValue(Path(u"w"), u"was_dword", REG_DWORD, &dword, sizeof(dword));
  reg.WriteString(u"was_dword", u"now text");
  EXPECT_EQ(reg.ReadString(u"was_dword"), u"now text");
}

TEST_F(RegKeyTest, WriteWithoutAnOpenKeyThrowsAndReadGivesEmpty) {
  RegKey reg;
  EXPECT_THROW(reg.WriteString(u"v", u"x"), Exception);
  EXPECT_EQ(reg.ReadString(u"v"), u"");
  // A failed open leaves nothing open either.
  EXPECT_FALSE(reg.OpenKey(Path(u"nothing"), false));
  EXPECT_THROW(reg.WriteString(u"v", u"x"), Exception);
}

TEST_F(RegKeyTest, DeleteKeyRemovesTheWholeTreeAndNothingElse) {
  // Several subkeys per level, so that deleting by index is exercised.
  for (const char16_t* sub : {u"a", u"b", u"c", u"d"}) {
    for (const char16_t* leaf : {u"1", u"2", u"3"}) {
      const std::u16string path = Path(u"tree\\") + sub + u"\\" + leaf;
      RawSetValue(path, u"v", REG_SZ, L"x", 2 * sizeof(wchar_t));
    }
  }
  RawSetValue(Path(u"tree"), u"v", REG_SZ, L"x", 2 * sizeof(wchar_t));
  RawSetValue(Path(u"sibling"), u"v", REG_SZ, L"x", 2 * sizeof(wchar_t));
  RawSetValue(Path(u"treeish"), u"v", REG_SZ, L"x", 2 * sizeof(wchar_t));

  RegKey reg;
  EXPECT_TRUE(reg.DeleteKey(Path(u"tree")));
  EXPECT_FALSE(RawKeyExists(HKEY_CURRENT_USER, Path(u"tree")));
  EXPECT_TRUE(RawKeyExists(HKEY_CURRENT_USER, Path(u"sibling")));
  EXPECT_TRUE(RawKeyExists(HKEY_CURRENT_USER, Path(u"treeish")));

  EXPECT_FALSE(reg.DeleteKey(Path(u"tree")));
  EXPECT_EQ(reg.last_error(), ERROR_FILE_NOT_FOUND);
}

TEST_F(RegKeyTest, DeleteKeyPathsFollowTheOpenKey) {
  RawSetValue(Path(u"parent\\child\\grandchild"), u"v", REG_SZ, L"x", 2 * sizeof(wchar_t));
  RawSetValue(Path(u"child"), u"v", REG_SZ, L"x", 2 * sizeof(wchar_t));
  RegKey reg;
  ASSERT_TRUE(reg.OpenKey(Path(u"parent"), false));
  EXPECT_TRUE(reg.DeleteKey(u"child"));
  EXPECT_FALSE(RawKeyExists(HKEY_CURRENT_USER, Path(u"parent\\child")));
  EXPECT_TRUE(RawKeyExists(HKEY_CURRENT_USER, Path(u"child")));

  EXPECT_TRUE(reg.DeleteKey(u"\\" + Path(u"child")));
  EXPECT_FALSE(RawKeyExists(HKEY_CURRENT_USER, Path(u"child")));
  // An empty path never means the open key or the root.
  EXPECT_FALSE(reg.DeleteKey(u""));
  EXPECT_FALSE(reg.DeleteKey(u"\\"));
  EXPECT_TRUE(RawKeyExists(HKEY_CURRENT_USER, Path(u"parent")));
}

TEST_F(RegKeyTest, ValueHelpers) {
  RegKey reg;
  ASSERT_TRUE(reg.OpenKey(Path(u"values"), true));
  EXPECT_FALSE(reg.ValueExists(u"v"));
  reg.WriteString(u"v", u"1");
  EXPECT_TRUE(reg.ValueExists(u"v"));
  EXPECT_TRUE(reg.DeleteValue(u"v"));
  EXPECT_FALSE(reg.ValueExists(u"v"));
  EXPECT_FALSE(reg.DeleteValue(u"v"));
  EXPECT_TRUE(reg.KeyExists(u"\\" + Path(u"values")));
  EXPECT_FALSE(reg.KeyExists(u"absent"));
}

TEST_F(RegKeyTest, RegReadStringCreatesTheKeyAndRaisesOnOtherTypes) {
  EXPECT_EQ(RegReadString(HKEY_CURRENT_USER, Path(u"fresh"), u"v"), u"");
  EXPECT_TRUE(RawKeyExists(HKEY_CURRENT_USER, Path(u"fresh")));

  RegWriteString(HKEY_CURRENT_USER, Path(u"fresh\\deeper"), u"v", u"value");
  EXPECT_EQ(RegReadString(HKEY_CURRENT_USER, Path(u"fresh\\deeper"), u"v"), u"value");

  const DWORD dword = 5;
  RawSetValue(Path(u"typed"), u"d", REG_DWORD, &dword, sizeof(dword));
  EXPECT_THROW(RegReadString(HKEY_CURRENT_USER, Path(u"typed"), u"d"), Exception);
  EXPECT_EQ(RegReadString64(HKEY_CURRENT_USER, Path(u"typed"), u"d"), u"");
  EXPECT_EQ(RegReadString64(HKEY_CURRENT_USER, Path(u"fresh\\deeper"), u"v"), u"value");
  EXPECT_EQ(RegReadString64(HKEY_CURRENT_USER, Path(u"never"), u"v"), u"");
}

TEST(RegKeyViewTest, HklmSoftwareIsWrittenInThe32BitViewAndRead64InThe64BitView) {
  const std::u16string key = u"Software\\RegKeyViewTest";
  RegWriteString(HKEY_LOCAL_MACHINE, key, u"v", u"32");
  EXPECT_TRUE(
      RawKeyExists(HKEY_LOCAL_MACHINE, u"Software\\Wow6432Node\\RegKeyViewTest", KEY_WOW64_64KEY));
  EXPECT_FALSE(RawKeyExists(HKEY_LOCAL_MACHINE, key, KEY_WOW64_64KEY));
  EXPECT_EQ(RegReadString(HKEY_LOCAL_MACHINE, key, u"v"), u"32");
  // The 64-bit view does not see it (and creates its own empty key).
  EXPECT_EQ(RegReadString64(HKEY_LOCAL_MACHINE, key, u"v"), u"");

  RegKey reg;
  reg.SetRootKey(HKEY_LOCAL_MACHINE);
  EXPECT_TRUE(reg.DeleteKey(key));
  EXPECT_FALSE(
      RawKeyExists(HKEY_LOCAL_MACHINE, u"Software\\Wow6432Node\\RegKeyViewTest", KEY_WOW64_64KEY));
  ::RegDeleteKeyExW(HKEY_LOCAL_MACHINE, W(key), KEY_WOW64_64KEY, 0);
}

}  // namespace
}  // namespace installer
