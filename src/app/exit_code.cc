#include "app/exit_code.h"

#include <iterator>
#include <string>

namespace installer {
namespace {

struct ReasonExit {
  std::string_view reason;
  ExitCode code;
};

constexpr ReasonExit kReasonExits[] = {
    {"CreateResFile", ExitCode::kPackageResourceUnwritable},
    {"GetSoftDownloadInfo", ExitCode::kNoDownloadAddress},
    {"url_empty", ExitCode::kDownloadAddressEmpty},
    {"download_zip_fail", ExitCode::kDownloadFailed},
    {"zip_file_not_exist", ExitCode::kPackageMissing},
    {"unzip_failed", ExitCode::kUnzipFailed},
    {"run_exe_failed", ExitCode::kProductStartFailed},
};

}  // namespace

ExitCode ExitCodeForReason(std::string_view reason) {
  for (const ReasonExit& entry : kReasonExits) {
    if (entry.reason == reason)
      return entry.code;
  }
  return ExitCode::kUnexpectedError;
}

ExitCode ExitCodeForReason(std::u16string_view reason) {
  // Reason codes are ASCII; anything else cannot match one.
  std::string narrow;
  narrow.reserve(reason.size());
  for (char16_t c : reason) {
    if (c == 0 || c > 0x7F)
      return ExitCode::kUnexpectedError;
    narrow.push_back(static_cast<char>(c));
  }
  return ExitCodeForReason(std::string_view(narrow));
}

std::string_view ReasonForExitCode(ExitCode code) {
  for (const ReasonExit& entry : kReasonExits) {
    if (entry.code == code)
      return entry.reason;
  }
  return {};
}

}  // namespace installer
