// The registry object: a root key, an access mask and at most one open key.
//
// Keys are opened relative to the open key unless the path starts with a
// backslash, a failed open keeps the previous key, and reading a missing value
// gives empty text. The program behaves as a 32-bit process, so the default
// access carries KEY_WOW64_32KEY: on 64-bit Windows HKLM\Software lands in its
// Wow6432Node branch exactly where the 32-bit build would put it.
#ifndef WINSYS_REG_KEY_H_
#define WINSYS_REG_KEY_H_

#include <windows.h>

#include <string>

#include "winsys/scoped_generic.h"

namespace installer {

struct HkeyTraits {
  using Type = HKEY;
  static Type Invalid() { return nullptr; }
  static bool IsValid(Type key) { return key != nullptr; }
  static void Close(Type key) { ::RegCloseKey(key); }
};

// An opened (never a predefined) registry key that closes itself.
using UniqueHkey = ScopedGeneric<HkeyTraits>;

// KEY_ALL_ACCESS in the 32-bit registry view.
inline constexpr REGSAM kRegDefaultAccess = KEY_ALL_ACCESS | KEY_WOW64_32KEY;

class RegKey {
 public:
  explicit RegKey(REGSAM access = kRegDefaultAccess);
  RegKey(const RegKey&) = delete;
  RegKey& operator=(const RegKey&) = delete;
  ~RegKey();

  HKEY root_key() const { return root_; }
  // Closes the open key, since its paths were relative to the old root.
  void SetRootKey(HKEY root);

  REGSAM access() const { return access_; }
  // Applies to the keys opened from now on.
  void set_access(REGSAM access) { access_ = access; }

  // With `can_create` the key is made when missing (RegCreateKeyExW), without
  // it it must exist (RegOpenKeyExW). A path starting with '\' is taken from
  // the root, any other from the open key (or the root when none is open). On
  // failure the previous key stays open and current, and false is returned;
  // last_error() then holds the Win32 code.
  bool OpenKey(const std::u16string& path, bool can_create);
  void CloseKey();

  bool has_open_key() const { return key_.is_valid(); }
  HKEY open_key() const { return key_.get(); }
  // Path of the open key from the root, without a leading backslash.
  const std::u16string& current_path() const { return current_path_; }
  LONG last_error() const { return last_error_; }

  // Text of a REG_SZ or REG_EXPAND_SZ value up to its first null. A missing
  // value, or no open key, gives empty text. Any other type, and any other
  // failure to read, throws installer::Exception.
  std::u16string ReadString(const std::u16string& name);

  // Stores `value` as REG_SZ, the terminating null counted in the size.
  // Throws installer::Exception on failure (also when no key is open).
  void WriteString(const std::u16string& name, const std::u16string& value);

  // True when the open key has a value of that name (of any type).
  bool ValueExists(const std::u16string& name) const;
  // True when the value was deleted.
  bool DeleteValue(const std::u16string& name);

  // True when the key exists; the open key is left as it is.
  bool KeyExists(const std::u16string& path) const;

  // Deletes the key with everything beneath it, each key's subkeys from the
  // last index to the first. Path rules as for OpenKey; an empty path is
  // refused rather than taken as the base key. True when the key is gone.
  bool DeleteKey(const std::u16string& path);

 private:
  // Splits a path into the key it is relative to and the rest.
  HKEY BaseFor(const std::u16string& path, std::u16string* rest) const;
  LONG DeleteTree(HKEY parent, const std::u16string& name);

  HKEY root_ = HKEY_CURRENT_USER;
  REGSAM access_;
  UniqueHkey key_;
  std::u16string current_path_;
  LONG last_error_ = ERROR_SUCCESS;
};

// Reads a string value, creating the key when missing (in the 32-bit view).
// Empty when the value is absent; a value of another type throws.
std::u16string RegReadString(HKEY root,
                             const std::u16string& key_path,
                             const std::u16string& value_name);

// Writes a REG_SZ value, creating the key when missing (in the 32-bit view).
// Throws installer::Exception when the value cannot be written.
void RegWriteString(HKEY root,
                    const std::u16string& key_path,
                    const std::u16string& value_name,
                    const std::u16string& value);

// Reads a string value in the 64-bit view with read access. Never throws:
// every failure, including a value of another type, gives empty text.
std::u16string RegReadString64(HKEY root,
                               const std::u16string& key_path,
                               const std::u16string& value_name);

}  // namespace installer

#endif  // WINSYS_REG_KEY_H_
