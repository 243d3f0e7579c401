#include "winsys/reg_key.h"

#include <vector>

#include "common/error.h"
#include "common/string_util.h"
#include "common/wide.h"

namespace installer {

namespace {

constexpr REGSAM kViewMask = KEY_WOW64_32KEY | KEY_WOW64_64KEY;

std::u16string Quoted(const std::u16string& name) {
  return u"'" + name + u"'";
}

}  // namespace

RegKey::RegKey(REGSAM access) : access_(access) {}

RegKey::~RegKey() = default;

void RegKey::SetRootKey(HKEY root) {
  CloseKey();
  root_ = root;
}

HKEY RegKey::BaseFor(const std::u16string& path, std::u16string* rest) const {
  if (!path.empty() && path.front() == u'\\') {
    *rest = path.substr(1);
    return root_;
  }
  *rest = path;
  return key_.is_valid() ? key_.get() : root_;
}

bool RegKey::OpenKey(const std::u16string& path, bool can_create) {
  std::u16string rest;
  const HKEY base = BaseFor(path, &rest);
  const bool from_open_key = base != root_;
  HKEY opened = nullptr;
  if (can_create) {
    last_error_ = ::RegCreateKeyExW(base, W(rest), 0, nullptr, REG_OPTION_NON_VOLATILE, access_,
                                    nullptr, &opened, nullptr);
  } else {
    last_error_ = ::RegOpenKeyExW(base, W(rest), 0, access_, &opened);
  }
  if (last_error_ != ERROR_SUCCESS)
    return false;

  key_.reset(opened);
  if (from_open_key && !rest.empty()) {
    current_path_ = current_path_.empty() ? rest : current_path_ + u"\\" + rest;
  } else if (!from_open_key) {
    current_path_ = rest;
  }
  return true;
}

void RegKey::CloseKey() {
  key_.reset();
  current_path_.clear();
}

std::u16string RegKey::ReadString(const std::u16string& name) {
  if (!key_.is_valid())
    return std::u16string();
  // The value may grow between the size query and the read; ask again then.
  for (;;) {
    DWORD type = 0;
    DWORD size = 0;
    LONG result = ::RegQueryValueExW(key_.get(), W(name), nullptr, &type, nullptr, &size);
    if (result == ERROR_FILE_NOT_FOUND)
      return std::u16string();
    if (result != ERROR_SUCCESS)
      RaiseError(u"Failed to get data for " + Quoted(name));
    if (type != REG_SZ && type != REG_EXPAND_SZ) {
      RaiseError(u"Invalid data type for " + Quoted(name));
    }
    // One spare character so that a value stored without its null still ends.
    std::vector<wchar_t> buffer(size / sizeof(wchar_t) + 1, L'\0');
    DWORD read_size = size;
    result = ::RegQueryValueExW(key_.get(), W(name), nullptr, &type,
                                reinterpret_cast<BYTE*>(buffer.data()), &read_size);
    if (result == ERROR_MORE_DATA)
      continue;
    if (result == ERROR_FILE_NOT_FOUND)
      return std::u16string();
    if (result != ERROR_SUCCESS)
      RaiseError(u"Failed to get data for " + Quoted(name));
    if (type != REG_SZ && type != REG_EXPAND_SZ) {
      RaiseError(u"Invalid data type for " + Quoted(name));
    }
    buffer[read_size / sizeof(wchar_t)] = L'\0';
    return FromW(buffer.data());
  }
}

void RegKey::WriteString(const std::u16string& name, const std::u16string& value) {
  const DWORD size = static_cast<DWORD>((value.size() + 1) * sizeof(char16_t));
  const LONG result = ::RegSetValueExW(key_.get(), W(name), 0, REG_SZ,
                                       reinterpret_cast<const BYTE*>(value.c_str()), size);
  last_error_ = result;
  if (result != ERROR_SUCCESS)
    RaiseError(u"Failed to set data for " + Quoted(name));
}

bool RegKey::ValueExists(const std::u16string& name) const {
  if (!key_.is_valid())
    return false;
  return ::RegQueryValueExW(key_.get(), W(name), nullptr, nullptr, nullptr, nullptr) ==
         ERROR_SUCCESS;
}

bool RegKey::DeleteValue(const std::u16string& name) {
  if (!key_.is_valid())
    return false;
  last_error_ = ::RegDeleteValueW(key_.get(), W(name));
  return last_error_ == ERROR_SUCCESS;
}

bool RegKey::KeyExists(const std::u16string& path) const {
  std::u16string rest;
  const HKEY base = BaseFor(path, &rest);
  UniqueHkey probe;
  return ::RegOpenKeyExW(base, W(rest), 0, KEY_READ | (access_ & kViewMask), probe.receive()) ==
         ERROR_SUCCESS;
}

bool RegKey::DeleteKey(const std::u16string& path) {
  std::u16string rest;
  const HKEY base = BaseFor(path, &rest);
  // An empty name would take the base key itself, which may be the open key
  // or a whole predefined root.
  if (rest.empty()) {
    last_error_ = ERROR_INVALID_PARAMETER;
    return false;
  }
  last_error_ = DeleteTree(base, rest);
  return last_error_ == ERROR_SUCCESS;
}

LONG RegKey::DeleteTree(HKEY parent, const std::u16string& name) {
  {
    UniqueHkey key;
    LONG result = ::RegOpenKeyExW(parent, W(name), 0, access_, key.receive());
    if (result != ERROR_SUCCESS)
      return result;
    DWORD count = 0;
    DWORD max_length = 0;
    result = ::RegQueryInfoKeyW(key.get(), nullptr, nullptr, nullptr, &count, &max_length, nullptr,
                                nullptr, nullptr, nullptr, nullptr, nullptr);
    if (result != ERROR_SUCCESS)
      return result;
    // From the last index down, so that deleting a subkey never shifts the
    // indexes still to come.
    std::vector<wchar_t> sub_name(max_length + 1);
    for (DWORD index = count; index-- > 0;) {
      DWORD length = static_cast<DWORD>(sub_name.size());
      result = ::RegEnumKeyExW(key.get(), index, sub_name.data(), &length, nullptr, nullptr,
                               nullptr, nullptr);
      if (result != ERROR_SUCCESS)
        return result;
      result = DeleteTree(key.get(), FromW(sub_name.data(), length));
      if (result != ERROR_SUCCESS)
        return result;
    }
  }
  // RegDeleteKeyW would ignore the view of a path given from a root.
  return ::RegDeleteKeyExW(parent, W(name), access_ & kViewMask, 0);
}

std::u16string RegReadString(HKEY root,
                             const std::u16string& key_path,
                             const std::u16string& value_name) {
  RegKey reg;
  reg.SetRootKey(root);
  reg.OpenKey(key_path, /*can_create=*/true);
  return reg.ReadString(value_name);
}

void RegWriteString(HKEY root,
                    const std::u16string& key_path,
                    const std::u16string& value_name,
                    const std::u16string& value) {
  RegKey reg;
  reg.SetRootKey(root);
  reg.OpenKey(key_path, /*can_create=*/true);
  reg.WriteString(value_name, value);
}

std::u16string RegReadString64(HKEY root,
                               const std::u16string& key_path,
                               const std::u16string& value_name) {
  try {
    RegKey reg(KEY_READ | KEY_WOW64_64KEY);
    reg.SetRootKey(root);
    reg.OpenKey(key_path, /*can_create=*/true);
    return reg.ReadString(value_name);
  } catch (const Exception&) {
    return std::u16string();
  }
}

}  // namespace installer
