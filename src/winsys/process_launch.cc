#include "winsys/process_launch.h"

#include <shellapi.h>

#include "common/wide.h"
#include "winsys/process_kill.h"

namespace installer {
namespace {

struct ModuleTraits {
  using Type = HMODULE;
  static Type Invalid() { return nullptr; }
  static bool IsValid(Type h) { return h != nullptr; }
  static void Close(Type h) { ::FreeLibrary(h); }
};
using UniqueModule = ScopedGeneric<ModuleTraits>;

STARTUPINFOW StartupInfo(WORD show) {
  STARTUPINFOW info = {};
  info.cb = sizeof(info);
  info.dwFlags = STARTF_USESHOWWINDOW;
  info.wShowWindow = show;
  return info;
}

std::u16string Quoted(const std::u16string& text) {
  return u"\"" + text + u"\"";
}

// Keeps the process handle and closes the thread's.
UniqueHandle TakeProcess(PROCESS_INFORMATION& info) {
  UniqueHandle thread(info.hThread);
  return UniqueHandle(info.hProcess);
}

UniqueHandle DuplicatePrimaryToken(HANDLE token) {
  UniqueHandle primary;
  ::DuplicateTokenEx(token, MAXIMUM_ALLOWED, nullptr, SecurityImpersonation, TokenPrimary,
                     primary.receive());
  return primary;
}

// CreateProcessWithTokenW is looked up at run time so that the program still
// loads on systems that lack it. Returns the Win32 error, 0 on success.
DWORD CreateWithToken(HANDLE token, std::u16string command_line, WORD show, UniqueHandle* process) {
  using CreateProcessWithTokenWFn = BOOL(WINAPI*)(HANDLE, DWORD, LPCWSTR, LPWSTR, DWORD, LPVOID,
                                                  LPCWSTR, LPSTARTUPINFOW, LPPROCESS_INFORMATION);
  UniqueModule advapi(::LoadLibraryW(L"Advapi32.dll"));
  if (!advapi)
    return ::GetLastError();
  auto create = reinterpret_cast<CreateProcessWithTokenWFn>(
      reinterpret_cast<void*>(::GetProcAddress(advapi.get(), "CreateProcessWithTokenW")));
  if (!create)
    return ::GetLastError();
  STARTUPINFOW startup = StartupInfo(show);
  PROCESS_INFORMATION info = {};
  if (!create(token, 0, nullptr, W(command_line), 0, nullptr, nullptr, &startup, &info))
    return ::GetLastError();
  *process = TakeProcess(info);
  return 0;
}

// The path for systems before Vista, which have no split tokens.
DWORD CreateWithOwnRights(std::u16string command_line, WORD show, UniqueHandle* process) {
  STARTUPINFOW startup = StartupInfo(show);
  PROCESS_INFORMATION info = {};
  if (!::CreateProcessW(nullptr, W(command_line), nullptr, nullptr, FALSE,
                        CREATE_DEFAULT_ERROR_MODE, nullptr, nullptr, &startup, &info)) {
    return ::GetLastError();
  }
  *process = TakeProcess(info);
  return 0;
}

DWORD ReadMajorVersion() {
  OSVERSIONINFOW version = {};
  version.dwOSVersionInfoSize = sizeof(version);
  ::GetVersionExW(&version);
  return version.dwMajorVersion;
}

const DWORD g_major_version = ReadMajorVersion();

}  // namespace

INT_PTR RunProgram(const std::u16string& file_name, int show_cmd) {
  return reinterpret_cast<INT_PTR>(
      ::ShellExecuteW(nullptr, L"open", W(file_name), nullptr, nullptr, show_cmd));
}

void OpenMaximized(const std::u16string& target) {
  RunProgram(target, SW_SHOWMAXIMIZED);
}

std::u16string StartProcessCommandLine(const std::u16string& exe_path,
                                       const std::u16string& param1,
                                       const std::u16string& param2) {
  return Quoted(exe_path) + u" " + Quoted(param1) + u" " + param2;
}

UniqueHandle StartProcess(const std::u16string& exe_path,
                          const std::u16string& param1,
                          const std::u16string& param2) {
  std::u16string command_line = StartProcessCommandLine(exe_path, param1, param2);
  const size_t slash = exe_path.find_last_of(u'\\');
  const std::u16string folder =
      slash == std::u16string::npos ? std::u16string() : exe_path.substr(0, slash);
  STARTUPINFOW startup = StartupInfo(SW_SHOW);
  PROCESS_INFORMATION info = {};
  if (!::CreateProcessW(W(exe_path), W(command_line), nullptr, nullptr, FALSE,
                        NORMAL_PRIORITY_CLASS, nullptr, folder.empty() ? nullptr : W(folder),
                        &startup, &info)) {
    return UniqueHandle();  // the caller reads GetLastError()
  }
  return TakeProcess(info);
}

ShellUserLaunch RunAsShellUser(const std::u16string& exe_path) {
  ShellUserLaunch launch;
  const std::u16string command_line = Quoted(exe_path);
  if (!IsVistaOrLater()) {
    launch.error_code = CreateWithOwnRights(command_line, SW_SHOWNORMAL, &launch.process);
    return launch;
  }
  // Only the shell of our own session: another signed-in user's shell would
  // start the product as that user, on that user's desktop.
  DWORD session = 0;
  ::ProcessIdToSessionId(::GetCurrentProcessId(), &session);
  UniqueHandle shell = OpenProcessByNameInSession(u"Explorer.exe", session);
  if (!shell) {
    launch.error_code = ERROR_NOT_FOUND;
    return launch;
  }
  UniqueHandle shell_token;
  ::OpenProcessToken(shell.get(), MAXIMUM_ALLOWED, shell_token.receive());
  UniqueHandle token = DuplicatePrimaryToken(shell_token.get());
  if (!token) {
    launch.error_code = ::GetLastError();
    return launch;
  }
  launch.error_code = CreateWithToken(token.get(), command_line, SW_SHOWNORMAL, &launch.process);
  return launch;
}

void RunWithOwnToken(const std::u16string& file_path, bool show) {
  const WORD show_value = show ? SW_SHOWNORMAL : SW_HIDE;
  const std::u16string command_line = Quoted(file_path);
  UniqueHandle process;
  if (!IsVistaOrLater()) {
    CreateWithOwnRights(command_line, show_value, &process);
    return;
  }
  UniqueHandle own_token;
  if (!::OpenProcessToken(::GetCurrentProcess(), MAXIMUM_ALLOWED, own_token.receive()))
    return;
  UniqueHandle token = DuplicatePrimaryToken(own_token.get());
  if (!token)
    return;
  CreateWithToken(token.get(), command_line, show_value, &process);
}

bool IsVistaOrLater() {
  return g_major_version > 5;
}

}  // namespace installer
