// Helper service of the winsys tests: runs until asked to stop, then needs
// three seconds before it reports stopped. On start it writes <own path>.ran.
#include <windows.h>

#include "common/wide.h"
#include "winsys/known_folders.h"

namespace {

SERVICE_STATUS_HANDLE g_status_handle = nullptr;
HANDLE g_stop_event = nullptr;

void Report(DWORD state, DWORD wait_hint) {
  static DWORD checkpoint = 0;
  SERVICE_STATUS status = {};
  status.dwServiceType = SERVICE_WIN32_OWN_PROCESS;
  status.dwCurrentState = state;
  status.dwControlsAccepted = state == SERVICE_RUNNING ? SERVICE_ACCEPT_STOP : 0;
  status.dwWaitHint = wait_hint;
  status.dwCheckPoint = (state == SERVICE_RUNNING || state == SERVICE_STOPPED) ? 0 : ++checkpoint;
  ::SetServiceStatus(g_status_handle, &status);
}

DWORD WINAPI Control(DWORD control, DWORD, void*, void*) {
  if (control == SERVICE_CONTROL_STOP) {
    Report(SERVICE_STOP_PENDING, 5000);
    ::SetEvent(g_stop_event);
  }
  return NO_ERROR;
}

void WINAPI ServiceMain(DWORD, wchar_t**) {
  g_status_handle = ::RegisterServiceCtrlHandlerExW(L"", Control, nullptr);
  if (!g_status_handle)
    return;
  g_stop_event = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
  const std::u16string marker = installer::GetExePath() + u".ran";
  HANDLE file = ::CreateFileW(installer::W(marker), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file != INVALID_HANDLE_VALUE)
    ::CloseHandle(file);
  Report(SERVICE_RUNNING, 0);
  ::WaitForSingleObject(g_stop_event, INFINITE);
  for (int i = 0; i < 3; ++i) {
    ::Sleep(1000);
    Report(SERVICE_STOP_PENDING, 5000);
  }
  Report(SERVICE_STOPPED, 0);
}

}  // namespace

int wmain() {
  wchar_t name[] = L"";
  SERVICE_TABLE_ENTRYW table[] = {{name, ServiceMain}, {nullptr, nullptr}};
  return ::StartServiceCtrlDispatcherW(table) ? 0 : 1;
}
