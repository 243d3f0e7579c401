// Registering, starting, stopping and removing the product's Windows service.
// Every operation reports through its result and never raises.
#ifndef WINSYS_SERVICE_CONTROL_H_
#define WINSYS_SERVICE_CONTROL_H_

#include <string>

namespace installer {

// True when a service of that name is installed.
bool ServiceExists(const std::u16string& name);

// Registers an own-process, auto-start service running as LocalSystem with the
// quoted binary_path. True when the service exists afterwards; an existing
// service is left with its configuration.
bool InstallService(const std::u16string& name,
                    const std::u16string& display_name,
                    const std::u16string& binary_path);

// Switches the service to automatic start and asks it to start; true when the
// start request was accepted (false for a service that already runs).
bool StartServiceAuto(const std::u16string& name);

// How long StopService waits for a service that keeps reporting that it is
// stopping.
inline constexpr int kStopWaitSeconds = 120;

// Asks the service to stop and waits, handling window messages, while it
// reports that it is stopping (at most kStopWaitSeconds). True when it reached
// the stopped state; false at once when it was not running.
bool StopService(const std::u16string& name);

// Asks the service to stop, without waiting, and marks it for deletion.
void RemoveService(const std::u16string& name);

}  // namespace installer

#endif  // WINSYS_SERVICE_CONTROL_H_
