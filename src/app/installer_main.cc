// Entry point of the installer. For now it only checks that the executable
// was branded: an installer without configuration cannot install anything.
#include <windows.h>

#include "app/exit_code.h"
#include "winsys/resources.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  using installer::ExitCode;
  try {
    if (!installer::ResourceExists(u"configfile", u"file") ||
        installer::LoadResourceText(u"configfile", u"file").empty()) {
      return installer::ToInt(ExitCode::kEmptyConfiguration);
    }
    return installer::ToInt(ExitCode::kSuccess);
  } catch (...) {
    return installer::ToInt(ExitCode::kUnexpectedError);
  }
}
