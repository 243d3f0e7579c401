// The deciding part of the installer's start-up, shared by the main window and
// the silent runner: configuration, mode, server client, Windows version, the
// already-installed question, automatic-install triggers, default folder,
// pre-install report and the end of running copies of the product. What only a
// window does (its dialog, its visibility, its timer) goes through
// StartupDelegate.
#ifndef APP_STARTUP_WIN_H_
#define APP_STARTUP_WIN_H_

#include <optional>
#include <string>

#include "app/installer_session.h"
#include "app/installer_view.h"

namespace installer {

class StartupDelegate {
 public:
  virtual ~StartupDelegate() = default;
  // The already-installed question with `message`; true asks to open the
  // installed copy instead of installing.
  virtual bool AskOpenInstalledCopy(const std::u16string& message) = 0;
  // The run must not show its main window.
  virtual void KeepWindowHidden() = 0;
  // Starts the automatic install once the message loop runs. May be called
  // more than once; the install still runs once.
  virtual void ArmAutoInstall() = 0;
};

// What the start-up reads from the process; FromProcess() in the product,
// set by hand in tests.
struct StartupInput {
  // The first command-line argument, empty when there is none.
  std::u16string first_argument;
  // The running executable's full path and its file name without folder.
  std::u16string exe_path;
  std::u16string exe_file_name;
  // The "configfile" resource as text; nullopt when the resource is missing.
  std::optional<std::u16string> config_text;

  static StartupInput FromProcess();
};

enum class StartupResult {
  kContinue,  // the window (or silent runner) goes on into its message loop
  kQuit,      // a quit was posted through the view; nothing else is to be done
};

// The message of the empty-configuration stop, and the two questions and
// refusals of install mode.
inline constexpr char16_t kConfigEmptyMessage[] = u"config data is empty";
extern const char16_t kUnsupportedWindowsMessage[];
extern const char16_t kAlreadyInstalledMessage[];

// Runs the start-up decisions in their order. On kContinue the session holds
// the configuration, the server client, the mode and the display name from
// the file name, and in install mode `default_install_dir` the proposed
// install folder for the path box (created on disk). On kQuit the view was
// told to quit with the run's exit code and nothing else is to be done.
StartupResult RunStartup(const StartupInput& input,
                         InstallerSession& session,
                         InstallerView& view,
                         StartupDelegate& delegate,
                         std::u16string* default_install_dir);

// The display name from the file name for the products that have one, empty
// for every other product. Needs the configuration.
std::u16string GetNameFromExe(const TConfigFile& config);

}  // namespace installer

#endif  // APP_STARTUP_WIN_H_
