// Where the running program and the user's folders are.
#ifndef WINSYS_KNOWN_FOLDERS_H_
#define WINSYS_KNOWN_FOLDERS_H_

#include <string>

namespace installer {

// Full path of the running executable, as the system started it.
std::u16string GetExePath();
// Folder of the running executable, with a trailing backslash.
std::u16string GetExeDir();
// File name of the running executable, without folder.
std::u16string GetExeFileName();
// The user's temporary folder, with a trailing backslash.
std::u16string GetTempDir();
// The user's local and roaming application-data folders, created when missing,
// without a trailing backslash. Raise installer::Exception when the shell
// gives no folder.
std::u16string GetSysLocalAppDataDir();
std::u16string GetSysAppDataDir();

}  // namespace installer

#endif  // WINSYS_KNOWN_FOLDERS_H_
