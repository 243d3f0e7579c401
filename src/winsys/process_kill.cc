#include "winsys/process_kill.h"

#include <tlhelp32.h>

#include "common/text.h"
#include "common/wide.h"

namespace installer {
namespace {

// Delphi-style trim: blanks and control characters at both ends.
std::u16string TrimControls(const std::u16string& text) {
  size_t begin = 0;
  size_t end = text.size();
  while (begin < end && text[begin] <= u' ')
    ++begin;
  while (end > begin && text[end - 1] <= u' ')
    --end;
  return text.substr(begin, end - begin);
}

bool SameNameIgnoringCase(const wchar_t* a, const std::u16string& b) {
  return ::CompareStringOrdinal(a, -1, W(b), -1, TRUE) == CSTR_EQUAL;
}

template <typename Match>
UniqueHandle OpenFirstMatch(Match match) {
  UniqueHandle snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  if (!snapshot)
    return UniqueHandle();
  PROCESSENTRY32W entry = {};
  entry.dwSize = sizeof(entry);
  for (BOOL more = ::Process32FirstW(snapshot.get(), &entry); more;
       more = ::Process32NextW(snapshot.get(), &entry)) {
    if (match(entry))
      return UniqueHandle(::OpenProcess(PROCESS_QUERY_INFORMATION, FALSE, entry.th32ProcessID));
  }
  return UniqueHandle();
}

}  // namespace

UniqueHandle OpenProcessByName(const std::u16string& exe_name) {
  return OpenFirstMatch([&](const PROCESSENTRY32W& entry) {
    return SameNameIgnoringCase(entry.szExeFile, exe_name);
  });
}

UniqueHandle OpenProcessByNameInSession(const std::u16string& exe_name, DWORD session_id) {
  return OpenFirstMatch([&](const PROCESSENTRY32W& entry) {
    DWORD session = 0;
    return SameNameIgnoringCase(entry.szExeFile, exe_name) &&
           ::ProcessIdToSessionId(entry.th32ProcessID, &session) && session == session_id;
  });
}

bool KillProcessByName(const std::u16string& exe_name) {
  bool result = true;
  const std::u16string wanted = AsciiUpperCase(exe_name);
  UniqueHandle snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  if (!snapshot)
    return result;
  PROCESSENTRY32W entry = {};
  entry.dwSize = sizeof(entry);
  for (BOOL more = ::Process32FirstW(snapshot.get(), &entry); more;
       more = ::Process32NextW(snapshot.get(), &entry)) {
    if (AsciiUpperCase(TrimControls(FromW(entry.szExeFile))) != wanted)
      continue;
    EnablePrivilege(::GetCurrentProcess(), u"SeDebugPrivilege");
    UniqueHandle process(::OpenProcess(PROCESS_TERMINATE, FALSE, entry.th32ProcessID));
    if (!process || !::TerminateProcess(process.get(), 1))
      result = false;
  }
  return result;
}

bool EnablePrivilege(HANDLE process, const std::u16string& privilege_name) {
  UniqueHandle token;
  if (!::OpenProcessToken(process, TOKEN_ADJUST_PRIVILEGES, token.receive()))
    return false;
  TOKEN_PRIVILEGES privileges = {};
  if (!::LookupPrivilegeValueW(nullptr, W(privilege_name), &privileges.Privileges[0].Luid))
    return false;
  privileges.PrivilegeCount = 1;
  privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
  return ::AdjustTokenPrivileges(token.get(), FALSE, &privileges, sizeof(privileges), nullptr,
                                 nullptr) != FALSE;
}

}  // namespace installer
