// Entry point of the installer: the application object, the main window (whose
// creation makes every start-up decision) and the message loop, whose quit
// message carries the run's exit code.
#include <objbase.h>
#include <windows.h>

#include <exception>

#include "app/exit_code.h"
#include "app/main_window_win.h"
#include "app/quiet_view_win.h"
#include "app/startup_win.h"
#include "ui/application_win.h"

namespace {

// The folder picker's new-style dialog and the shell-link objects need COM in
// a single-threaded apartment on the main thread.
class OleScope {
 public:
  OleScope() : ok_(SUCCEEDED(::OleInitialize(nullptr))) {}
  ~OleScope() {
    if (ok_)
      ::OleUninitialize();
  }
  OleScope(const OleScope&) = delete;
  OleScope& operator=(const OleScope&) = delete;

 private:
  bool ok_;
};

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  using installer::ExitCode;
  try {
    OleScope ole;
    // Silent runs have no window and no message loop: the runner does it all.
    if (installer::QuietRequestedByCommandLine())
      return installer::ToInt(installer::RunQuietly(installer::StartupInput::FromProcess()));
    installer::TApplication& application = installer::TApplication::Instance();
    if (!application.Initialize())
      return installer::ToInt(ExitCode::kUnexpectedError);
    application.CreateForm<installer::TFrmCommInst>(installer::StartupInput::FromProcess());
    const int exit_code = application.Run();
    application.DestroyForms();
    return exit_code;
  } catch (const std::exception& error) {
    installer::TApplication::Instance().ShowException(error);
  } catch (...) {
  }
  return installer::ToInt(ExitCode::kUnexpectedError);
}
