#include "winsys/uninstall_entry.h"

#include <string>
#include <utility>

#include "common/string_util.h"
#include "common/text.h"
#include "common/wide.h"
#include "winsys/reg_key.h"

namespace installer {

namespace {

constexpr char16_t kUninstallRoot[] = u"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";

struct ErrorCodeBox {
  HWND owner = nullptr;
  std::u16string title;
  std::function<void(int32_t)> sink;
};

ErrorCodeBox& ErrorBox() {
  static ErrorCodeBox box;
  return box;
}

std::u16string ExeBaseName() {
  wchar_t path[MAX_PATH] = {};
  const DWORD length = ::GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::u16string name = FromW(path, length < MAX_PATH ? length : 0);
  const size_t slash = name.find_last_of(u"\\/");
  if (slash != std::u16string::npos)
    name.erase(0, slash + 1);
  const size_t dot = name.find_last_of(u'.');
  if (dot != std::u16string::npos)
    name.erase(dot);
  return name;
}

std::u16string InQuotes(const std::u16string& text) {
  return u"\"" + text + u"\"";
}

}  // namespace

std::u16string UninstallKeyPath(const std::u16string& soft_id) {
  return std::u16string(kUninstallRoot) + u"\\" + soft_id;
}

void ShowErrorCode(int32_t code) {
  const ErrorCodeBox& box = ErrorBox();
  if (box.sink) {
    box.sink(code);
    return;
  }
  const std::u16string text = Ascii(std::to_string(code));
  const std::u16string title = box.title.empty() ? ExeBaseName() : box.title;
  ::MessageBoxW(box.owner, W(text), W(title), MB_OK | MB_ICONINFORMATION);
}

void SetErrorCodeBoxOwner(HWND owner, const std::u16string& title) {
  ErrorBox().owner = owner;
  ErrorBox().title = title;
}

std::function<void(int32_t)> SetErrorCodeSinkForTesting(std::function<void(int32_t)> sink) {
  return std::exchange(ErrorBox().sink, std::move(sink));
}

void SetRegString(HKEY key, const std::u16string& value_name, const std::u16string& value) {
  const DWORD size = static_cast<DWORD>((value.size() + 1) * sizeof(char16_t));
  const LONG result = ::RegSetValueExW(key, W(value_name), 0, REG_SZ,
                                       reinterpret_cast<const BYTE*>(value.c_str()), size);
  if (result != ERROR_SUCCESS)
    ShowErrorCode(result);
}

void SetRegStringIfAny(HKEY key, const std::u16string& value_name, const std::u16string& value) {
  if (!value.empty())
    SetRegString(key, value_name, value);
}

std::vector<UninstallEntryValue> UninstallEntryValues(const std::u16string& display_name,
                                                      const std::u16string& exe_path,
                                                      const std::u16string& install_dir,
                                                      const std::u16string& version,
                                                      const std::u16string& publisher) {
  // A fixed order, so that every install leaves the same entry behind.
  return {
      {u"DisplayName", display_name, true},
      {u"DisplayIcon", InQuotes(exe_path), false},
      {u"UninstallString", InQuotes(install_dir + u"\\unin.exe"), true},
      {u"DisplayVersion", version, false},
      {u"Publisher", publisher, false},
      {u"ExePath", InQuotes(exe_path), false},
  };
}

void WriteUninstallEntry(const std::u16string& soft_id,
                         const std::u16string& display_name,
                         const std::u16string& exe_path,
                         const std::u16string& install_dir,
                         const std::u16string& version,
                         const std::u16string& publisher) {
  if (soft_id.empty())
    return;
  UniqueHkey key;
  const LONG result = ::RegCreateKeyExW(
      HKEY_LOCAL_MACHINE, W(UninstallKeyPath(soft_id)), 0, nullptr, REG_OPTION_NON_VOLATILE,
      KEY_SET_VALUE | KEY_WOW64_32KEY, nullptr, key.receive(), nullptr);
  // Without a key every value write below fails and shows its own code; the
  // user then sees how far it got, as with a key that refuses single values.
  if (result != ERROR_SUCCESS)
    ShowErrorCode(result);

  for (const UninstallEntryValue& row :
       UninstallEntryValues(display_name, exe_path, install_dir, version, publisher)) {
    if (row.written_when_empty) {
      SetRegString(key.get(), row.name, row.value);
    } else {
      SetRegStringIfAny(key.get(), row.name, row.value);
    }
  }
}

std::u16string ReadInstalledExePath(const std::u16string& soft_id) {
  const std::u16string path =
      RegReadString(HKEY_LOCAL_MACHINE, UninstallKeyPath(soft_id), u"DisplayIcon");
  return StrReplaceAll(path, u"\"", u"", /*case_sensitive=*/true);
}

std::u16string ReadInstalledVersion(const std::u16string& soft_id) {
  return RegReadString(HKEY_LOCAL_MACHINE, UninstallKeyPath(soft_id), u"DisplayVersion");
}

void DeleteUninstallEntry(const std::u16string& soft_id) {
  if (soft_id.empty())
    return;
  RegKey reg;
  reg.SetRootKey(HKEY_LOCAL_MACHINE);
  // A relative path after a failed open would be taken from HKLM itself.
  if (!reg.OpenKey(kUninstallRoot, /*can_create=*/false))
    return;
  reg.DeleteKey(soft_id);
}

}  // namespace installer
