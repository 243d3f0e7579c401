// Silent mode: "/quiet" anywhere on the command line runs the installer or
// the uninstaller with no window and no dialog, for unattended deployments. A
// modal dialog would stall such a run forever, so every message is dropped and
// every question takes the answer that ends the run; the exit code alone tells
// the outcome. As the first argument "/quiet" also starts the automatic
// install, as "astart" does.
#ifndef APP_QUIET_VIEW_H_
#define APP_QUIET_VIEW_H_

#include <string>
#include <vector>

namespace installer {

inline constexpr char16_t kQuietArgument[] = u"/quiet";

// The argument is "/quiet", ASCII letters in any case: Windows switches are
// conventionally typed either way.
bool IsQuietArgument(const std::u16string& argument);

struct QuietRequest {
  bool quiet = false;         // no window, no dialog
  bool auto_install = false;  // install at once, as "astart" does
};

// What the arguments after the program's own path ask for.
QuietRequest ReadQuietRequest(const std::vector<std::u16string>& arguments);

}  // namespace installer

#endif  // APP_QUIET_VIEW_H_
