// The process exit codes of the installer and uninstaller. A run ends with
// kSuccess only when it did its job; every way of failing has its own code, so
// that a deployment script (or a test) learns from the exit code alone what
// went wrong. Values are part of the published interface: never renumber one,
// only add new ones. All stay below 256 so that every shell sees them unchanged.
#ifndef APP_EXIT_CODE_H_
#define APP_EXIT_CODE_H_

#include <string_view>

namespace installer {

enum class ExitCode : int {
  // The install or uninstall finished, or the user chose to open the copy that
  // is already installed.
  kSuccess = 0,
  // An error that no flow handles reached the top of the program.
  kUnexpectedError = 1,
  // The executable carries no "configfile" resource, or an empty one.
  kEmptyConfiguration = 2,
  // The configuration does not support this Windows version.
  kUnsupportedWindows = 3,
  // The user closed the window before the install finished.
  kUserCancelled = 4,
  // "unin.exe" was started in a folder that is not this product's install
  // folder; nothing was removed there.
  kUninstallForeignFolder = 5,
  // No drive has enough free space for the installation.
  kNotEnoughDiskSpace = 6,

  // Install failures; each one is also reported to the server under the
  // reason code in its comment.
  kPackageResourceUnwritable = 10,  // "CreateResFile"
  kNoDownloadAddress = 11,          // "GetSoftDownloadInfo"
  kDownloadAddressEmpty = 12,       // "url_empty"
  kDownloadFailed = 13,             // "download_zip_fail"
  kPackageMissing = 14,             // "zip_file_not_exist"
  kUnzipFailed = 15,                // "unzip_failed"
  kProductStartFailed = 16,         // "run_exe_failed"
};

// The value handed to the operating system.
constexpr int ToInt(ExitCode code) {
  return static_cast<int>(code);
}

// The exit code that goes with an install-failure reason code (exact,
// case-sensitive match). An unknown reason gives kUnexpectedError: a failure is
// never turned into success.
ExitCode ExitCodeForReason(std::string_view reason);
ExitCode ExitCodeForReason(std::u16string_view reason);

// The reason code of an install failure, or empty text for a code that has no
// reason (success, start-up and uninstall codes).
std::string_view ReasonForExitCode(ExitCode code);

}  // namespace installer

#endif  // APP_EXIT_CODE_H_
