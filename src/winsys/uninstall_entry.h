// The product's entry in Windows' list of installed programs:
// HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\<SoftId>, always in
// the 32-bit registry view, with REG_SZ values in this order: "DisplayName",
// "DisplayIcon", "UninstallString", "DisplayVersion", "Publisher", "ExePath".
#ifndef WINSYS_UNINSTALL_ENTRY_H_
#define WINSYS_UNINSTALL_ENTRY_H_

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace installer {

// "Software\Microsoft\Windows\CurrentVersion\Uninstall\" + soft_id.
std::u16string UninstallKeyPath(const std::u16string& soft_id);

// One value of the entry, in the order it is written.
struct UninstallEntryValue {
  std::u16string name;
  std::u16string value;
  bool written_when_empty = false;
};

// The entry's values for these arguments, in writing order.
std::vector<UninstallEntryValue> UninstallEntryValues(const std::u16string& display_name,
                                                      const std::u16string& exe_path,
                                                      const std::u16string& install_dir,
                                                      const std::u16string& version,
                                                      const std::u16string& publisher);

// Writes the entry; never throws. Each failure (creating the key, or any one
// value) is shown with ShowErrorCode and the remaining values are still tried.
// "DisplayVersion" and "Publisher" are written only when not empty, so an
// empty version keeps the one an earlier install left. Paths are stored in
// double quotes. An empty soft_id writes nothing: the values would land on the
// Uninstall key itself.
void WriteUninstallEntry(const std::u16string& soft_id,
                         const std::u16string& display_name,
                         const std::u16string& exe_path,
                         const std::u16string& install_dir,
                         const std::u16string& version,
                         const std::u16string& publisher);

// Stores a REG_SZ value with its terminating null counted; a failure is shown
// with ShowErrorCode, never thrown.
void SetRegString(HKEY key, const std::u16string& value_name, const std::u16string& value);
// SetRegString, but only for a non-empty value.
void SetRegStringIfAny(HKEY key, const std::u16string& value_name, const std::u16string& value);

// Shows the Win32 code in decimal in an information box owned by the main
// window, captioned with the application's title.
void ShowErrorCode(int32_t code);

// Owner and caption of the boxes of ShowErrorCode; the main window sets them
// once it exists. Until then the boxes have no owner and the caption is the
// executable's name.
void SetErrorCodeBoxOwner(HWND owner, const std::u16string& title);

// Replaces the box of ShowErrorCode (a modal box would stall an unattended
// test); returns the previous replacement. An empty function restores the box.
std::function<void(int32_t)> SetErrorCodeSinkForTesting(std::function<void(int32_t)> sink);

// "DisplayIcon" of the entry with every double quote removed; empty when the
// product is not installed. The key is opened with creation, so an empty
// entry key may be left behind. Throws when the value is not text.
std::u16string ReadInstalledExePath(const std::u16string& soft_id);

// "DisplayVersion" of the entry, or empty. Throws when the value is not text.
std::u16string ReadInstalledVersion(const std::u16string& soft_id);

// Deletes the entry and everything beneath it; never throws, a missing entry
// is no error.
void DeleteUninstallEntry(const std::u16string& soft_id);

}  // namespace installer

#endif  // WINSYS_UNINSTALL_ENTRY_H_
