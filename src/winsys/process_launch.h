// Starting programs: through the shell's "open" verb, as a child with the
// installer's own rights, as the desktop user, or hidden with a copy of the
// installer's token. None of them waits for the started program.
#ifndef WINSYS_PROCESS_LAUNCH_H_
#define WINSYS_PROCESS_LAUNCH_H_

#include <windows.h>

#include <string>

#include "winsys/scoped_generic.h"

namespace installer {

// ShellExecuteW "open" without parameters or working folder; the value it
// returns (greater than 32 on success).
INT_PTR RunProgram(const std::u16string& file_name, int show_cmd);

// Opens a file or web address maximized (a web address in the default browser).
void OpenMaximized(const std::u16string& target);

// The command line that StartProcess passes: "exe" "param1" param2.
std::u16string StartProcessCommandLine(const std::u16string& exe_path,
                                       const std::u16string& param1,
                                       const std::u16string& param2);

// Starts exe_path with the installer's own rights, in the folder of exe_path.
// An invalid handle when it could not be started; GetLastError() then still
// holds the reason.
UniqueHandle StartProcess(const std::u16string& exe_path,
                          const std::u16string& param1,
                          const std::u16string& param2);

struct ShellUserLaunch {
  UniqueHandle process;  // invalid when nothing was started
  DWORD error_code = 0;  // GetLastError() of the failed step, 0 on success
};

// Starts exe_path, quoted, with the token of the desktop shell of the
// installer's own session, so that it runs as that user without elevation.
ShellUserLaunch RunAsShellUser(const std::u16string& exe_path);

// Starts file_path, quoted, with a copy of the installer's own token; a batch
// file runs in the command interpreter. Reports nothing.
void RunWithOwnToken(const std::u16string& file_path, bool show);

// True on Windows Vista and later (major version above 5).
bool IsVistaOrLater();

}  // namespace installer

#endif  // WINSYS_PROCESS_LAUNCH_H_
