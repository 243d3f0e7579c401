#include "app/quiet_view_win.h"

#include <windows.h>

#include <shellapi.h>

#include <memory>
#include <string>
#include <vector>

#include "app/install_flow_win.h"
#include "app/main_window_rules.h"
#include "app/quiet_view.h"
#include "app/uninstall_flow_win.h"
#include "common/error.h"
#include "common/wide.h"
#include "server/http_request.h"
#include "winsys/main_thread_call.h"
#include "winsys/message_pump.h"
#include "winsys/scoped_generic.h"
#include "winsys/uninstall_entry.h"

namespace installer {
namespace {

struct LocalFreeTraits {
  using Type = LPWSTR*;
  static Type Invalid() { return nullptr; }
  static bool IsValid(Type h) { return h != nullptr; }
  static void Close(Type h) { ::LocalFree(h); }
};

std::vector<std::u16string> CommandLineArguments() {
  int count = 0;
  ScopedGeneric<LocalFreeTraits> args(::CommandLineToArgvW(::GetCommandLineW(), &count));
  std::vector<std::u16string> arguments;
  if (!args.is_valid())
    return arguments;
  for (int i = 1; i < count; ++i)
    arguments.push_back(FromW(args.get()[i]));
  return arguments;
}

class QuietStartupDelegate : public StartupDelegate {
 public:
  bool AutoInstallArmed() const { return armed_; }

  // Installing again is what an unattended deployment asked for.
  bool AskOpenInstalledCopy(const std::u16string&) override { return false; }
  void KeepWindowHidden() override {}
  void ArmAutoInstall() override { armed_ = true; }

 private:
  bool armed_ = false;
};

// Restores the error-code box when the run ends.
class ScopedSilentErrorCodes {
 public:
  ScopedSilentErrorCodes() : previous_(SetErrorCodeSinkForTesting([](int32_t) {})) {}
  ScopedSilentErrorCodes(const ScopedSilentErrorCodes&) = delete;
  ScopedSilentErrorCodes& operator=(const ScopedSilentErrorCodes&) = delete;
  ~ScopedSilentErrorCodes() { SetErrorCodeSinkForTesting(std::move(previous_)); }

 private:
  std::function<void(int32_t)> previous_;
};

// A report sent in the background would die with the process, which a silent
// run ends as soon as its flow is done; so from here on every request waits
// for its reply.
void SendReportsBlocking(InstallerSession& session) {
  const TConfigFile& config = *session.config;
  session.api = std::make_unique<TAPI>(
      session.api->FromSource(), session.api->SoftId(), session.api->CurrVer(),
      session.api->KeywordID(), config.ServerBaseURL,
      [](const std::u16string& url, const std::u16string& params, std::u16string& reply, bool) {
        return HttpGet(url, params, reply, /*byThread=*/false);
      });
}

ExitCode RunInstall(InstallerSession& session,
                    QuietView& view,
                    const QuietStartupDelegate& delegate,
                    const std::u16string& default_install_dir) {
  // Nobody can click the install button of a window that is never shown.
  if (!delegate.AutoInstallArmed())
    return ExitCode::kUserCancelled;
  view.SetPathBoxText(default_install_dir);
  InstallFlow(session, view).btnInstallClick();
  // A run that quits skips the close handler, as a posted quit message does.
  if (view.QuitRequested())
    return view.QuitCode();
  session.api->ReportInstallEnd();
  if (session.exit_code != ExitCode::kSuccess)
    return session.exit_code;
  return session.install_status == 2 ? ExitCode::kSuccess : ExitCode::kUserCancelled;
}

ExitCode RunUninstall(InstallerSession& session, QuietView& view) {
  UninstallFlow flow(session, view);
  flow.btnUninstallClick();
  if (view.QuitRequested())
    return view.QuitCode();
  if (session.exit_code != ExitCode::kSuccess)
    return session.exit_code;
  flow.btnUninExitClick();
  return ExitCode::kSuccess;
}

}  // namespace

void QuietView::ProcessMessages() {
  installer::ProcessMessages();
}

void QuietView::Quit(ExitCode code) {
  if (quit_requested_)
    return;
  quit_requested_ = true;
  quit_code_ = code;
}

bool QuietRequestedByCommandLine() {
  return ReadQuietRequest(CommandLineArguments()).quiet;
}

ExitCode RunQuietly(StartupInput input) {
  if (IsQuietArgument(input.first_argument))
    input.first_argument = kAutoStartArgument;

  MainThreadCallScope main_thread_calls;
  ScopedSilentErrorCodes silent_error_codes;
  QuietView view;
  QuietStartupDelegate delegate;
  InstallerSession session;
  session.quiet = true;
  try {
    std::u16string default_install_dir;
    if (RunStartup(input, session, view, delegate, &default_install_dir) == StartupResult::kQuit)
      return view.QuitRequested() ? view.QuitCode() : session.exit_code;
    SendReportsBlocking(session);
    return session.install_mode ? RunInstall(session, view, delegate, default_install_dir)
                                : RunUninstall(session, view);
  } catch (const std::exception&) {
    return ExitCode::kUnexpectedError;
  }
}

}  // namespace installer
