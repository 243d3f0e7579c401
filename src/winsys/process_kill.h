// Finding and ending processes by executable name, and enabling a privilege.
#ifndef WINSYS_PROCESS_KILL_H_
#define WINSYS_PROCESS_KILL_H_

#include <windows.h>

#include <string>

#include "winsys/scoped_generic.h"

namespace installer {

// The first process whose executable name equals exe_name without regard to
// case, opened for query; invalid when there is none or it cannot be opened.
UniqueHandle OpenProcessByName(const std::u16string& exe_name);

// Same, restricted to the processes of one terminal-services session.
UniqueHandle OpenProcessByNameInSession(const std::u16string& exe_name, DWORD session_id);

// Terminates (exit code 1) every process whose executable name, trimmed,
// equals exe_name in ASCII upper case; the caller's own process too. False
// when a termination failed; true when none matched.
bool KillProcessByName(const std::u16string& exe_name);

// Enables one privilege in the process's token; true when the adjustment
// call succeeded (not necessarily that the token held the privilege).
bool EnablePrivilege(HANDLE process, const std::u16string& privilege_name);

}  // namespace installer

#endif  // WINSYS_PROCESS_KILL_H_
