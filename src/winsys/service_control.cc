#include "winsys/service_control.h"

#include <windows.h>

#include "common/wide.h"
#include "winsys/message_pump.h"
#include "winsys/scoped_generic.h"

namespace installer {
namespace {

struct ServiceHandleTraits {
  using Type = SC_HANDLE;
  static Type Invalid() { return nullptr; }
  static bool IsValid(Type h) { return h != nullptr; }
  static void Close(Type h) { ::CloseServiceHandle(h); }
};
using UniqueServiceHandle = ScopedGeneric<ServiceHandleTraits>;

UniqueServiceHandle OpenManager(DWORD access) {
  return UniqueServiceHandle(::OpenSCManagerW(nullptr, nullptr, access));
}

UniqueServiceHandle OpenNamedService(const UniqueServiceHandle& manager,
                                     const std::u16string& name,
                                     DWORD access) {
  if (!manager)
    return UniqueServiceHandle();
  return UniqueServiceHandle(::OpenServiceW(manager.get(), W(name), access));
}

// Waits, dispatching window messages as they come, so that the window keeps
// painting and answering while a service stops.
void WaitHandlingMessages(DWORD milliseconds) {
  const ULONGLONG end = ::GetTickCount64() + milliseconds;
  for (ULONGLONG now = ::GetTickCount64(); now < end; now = ::GetTickCount64()) {
    ::MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(end - now), QS_ALLINPUT);
    ProcessMessages();
  }
}

}  // namespace

bool ServiceExists(const std::u16string& name) {
  UniqueServiceHandle manager(
      ::OpenSCManagerW(nullptr, SERVICES_ACTIVE_DATABASEW, SC_MANAGER_CONNECT));
  if (!manager)
    return false;
  return OpenNamedService(manager, name, SERVICE_QUERY_STATUS).is_valid();
}

bool InstallService(const std::u16string& name,
                    const std::u16string& display_name,
                    const std::u16string& binary_path) {
  if (ServiceExists(name))
    return true;
  UniqueServiceHandle manager = OpenManager(SC_MANAGER_ALL_ACCESS);
  if (!manager)
    return false;
  // Quoted, so that a path with blanks cannot be read as a shorter program
  // followed by arguments.
  const std::u16string command = u"\"" + binary_path + u"\"";
  UniqueServiceHandle service(::CreateServiceW(manager.get(), W(name), W(display_name),
                                               SERVICE_ALL_ACCESS, SERVICE_WIN32_OWN_PROCESS,
                                               SERVICE_AUTO_START, SERVICE_ERROR_NORMAL, W(command),
                                               nullptr, nullptr, L"\0", nullptr, nullptr));
  return service.is_valid();
}

bool StartServiceAuto(const std::u16string& name) {
  UniqueServiceHandle manager = OpenManager(SC_MANAGER_ALL_ACCESS);
  if (!manager)
    return false;
  UniqueServiceHandle service = OpenNamedService(manager, name, SERVICE_ALL_ACCESS);
  if (!service)
    return false;
  ::ChangeServiceConfigW(service.get(), SERVICE_NO_CHANGE, SERVICE_AUTO_START, SERVICE_NO_CHANGE,
                         nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  return ::StartServiceW(service.get(), 0, nullptr) != FALSE;
}

bool StopService(const std::u16string& name) {
  UniqueServiceHandle manager = OpenManager(SC_MANAGER_ALL_ACCESS);
  UniqueServiceHandle service = OpenNamedService(manager, name, SERVICE_ALL_ACCESS);
  SERVICE_STATUS status = {};
  if (!service || !::ControlService(service.get(), SERVICE_CONTROL_STOP, &status))
    return false;
  // A service that never finishes stopping must not hang the uninstaller: after
  // kStopWaitSeconds it counts as not stopped.
  WaitHandlingMessages(1000);
  for (int waited = 1; ::QueryServiceStatus(service.get(), &status); ++waited) {
    ProcessMessages();
    if (status.dwCurrentState != SERVICE_STOP_PENDING || waited >= kStopWaitSeconds)
      break;
    WaitHandlingMessages(1000);
  }
  return status.dwCurrentState == SERVICE_STOPPED;
}

void RemoveService(const std::u16string& name) {
  UniqueServiceHandle manager = OpenManager(SC_MANAGER_ALL_ACCESS);
  UniqueServiceHandle service = OpenNamedService(manager, name, SERVICE_ALL_ACCESS);
  if (!service)
    return;
  SERVICE_STATUS status = {};
  ::ControlService(service.get(), SERVICE_CONTROL_STOP, &status);
  ::DeleteService(service.get());
}

}  // namespace installer
