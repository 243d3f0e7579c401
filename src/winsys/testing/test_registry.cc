#include "winsys/testing/test_registry.h"

#include <stdexcept>

#include "common/wide.h"

namespace installer {

std::u16string RegValue(HKEY root,
                        const std::u16string& path,
                        const std::u16string& name,
                        REGSAM view) {
  HKEY key = nullptr;
  if (::RegOpenKeyExW(root, W(path), 0, KEY_READ | view, &key) != ERROR_SUCCESS)
    return u"<missing>";
  wchar_t data[1024] = {};
  DWORD size = sizeof(data) - sizeof(wchar_t);
  DWORD type = 0;
  const LONG result = ::RegQueryValueExW(key, name.empty() ? nullptr : W(name), nullptr, &type,
                                         reinterpret_cast<BYTE*>(data), &size);
  ::RegCloseKey(key);
  if (result != ERROR_SUCCESS)
    return u"<missing>";
  if (type != REG_SZ)
    return u"<not REG_SZ>";
  return FromW(data);
}

unsigned long long RegLastWrite(HKEY root, const std::u16string& path, REGSAM view) {
  HKEY key = nullptr;
  if (::RegOpenKeyExW(root, W(path), 0, KEY_READ | view, &key) != ERROR_SUCCESS)
    return 0;
  FILETIME time = {};
  ::RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                     nullptr, nullptr, &time);
  ::RegCloseKey(key);
  return (static_cast<unsigned long long>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

void RegDeleteTreeForTest(HKEY root, const std::u16string& path, REGSAM view) {
  HKEY key = nullptr;
  if (::RegOpenKeyExW(root, W(path), 0, KEY_ALL_ACCESS | view, &key) != ERROR_SUCCESS)
    return;
  ::RegDeleteTreeW(key, nullptr);
  ::RegCloseKey(key);
  ::RegDeleteKeyExW(root, W(path), view, 0);
}

void RegSetForTest(HKEY root,
                   const std::u16string& path,
                   const std::u16string& name,
                   const std::u16string& value,
                   REGSAM view) {
  HKEY key = nullptr;
  if (::RegCreateKeyExW(root, W(path), 0, nullptr, 0, KEY_ALL_ACCESS | view, nullptr, &key,
                        nullptr) != ERROR_SUCCESS) {
    throw std::runtime_error("cannot create test key");
  }
  ::RegSetValueExW(key, name.empty() ? nullptr : W(name), 0, REG_SZ,
                   reinterpret_cast<const BYTE*>(W(value)),
                   static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
  ::RegCloseKey(key);
}

}  // namespace installer
