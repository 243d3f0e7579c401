#include "app/install_flow_win.h"

#include <windows.h>

#include <shellapi.h>

#include "app/drive_space.h"
#include "app/install_progress.h"
#include "app/post_install_win.h"
#include "common/error.h"
#include "common/wide.h"
#include "transfer/download_thread.h"
#include "transfer/unzip_package.h"
#include "winsys/file_util.h"
#include "winsys/known_folders.h"
#include "winsys/main_thread_call.h"
#include "winsys/process_launch.h"
#include "winsys/resources.h"

namespace installer {
namespace {

constexpr char16_t kReadingPackageInfo[] = u"正在读取安装包信息...";
constexpr char16_t kCheckingEnvironment[] = u"正在检测安装环境...";
constexpr char16_t kStartingInstall[] = u"开始安装...";
constexpr char16_t kAskingServer[] = u"联网检查配置信息...";
constexpr char16_t kRegistering[] = u"正在写入注册信息...";

constexpr char16_t kNoSpaceMessage[] =
    u"当前分区空间不足，剩余空间小于150M! 请重新选择另一分区安装";
constexpr char16_t kPackageResourceBroken[] = u"资源不存在,安装包已损坏!";
constexpr char16_t kRetryCaption[] = u"警告";
constexpr char16_t kRetryQuestion[] = u"网络连接异常，是否尝试重连？";
constexpr char16_t kInstallFailed[] = u"安装失败，请联系官网客服获取免安装包！";
constexpr char16_t kExtractFailed[] =
    u"文件解压失败，可能是被杀毒软件拦截导致，建议退出杀毒软件后重试！";
constexpr char16_t kStartFailed[] =
    u"软件启动失败，可能是杀毒软件拦截所致！请先暂停杀毒软件再继续。是否重试？";

constexpr char16_t kReasonCreateResFile[] = u"CreateResFile";
constexpr char16_t kReasonNoDownloadInfo[] = u"GetSoftDownloadInfo";
constexpr char16_t kReasonUrlEmpty[] = u"url_empty";
constexpr char16_t kReasonDownloadFailed[] = u"download_zip_fail";
constexpr char16_t kReasonZipMissing[] = u"zip_file_not_exist";
constexpr char16_t kReasonUnzipFailed[] = u"unzip_failed";
constexpr char16_t kReasonRunExeFailed[] = u"run_exe_failed";

// Download status values shared with the close button.
constexpr int kDownloadStarted = 1;
constexpr int kDownloadDone = 2;
constexpr int kDownloadFailedStatus = -1;

// Re-enables the window's buttons however the flow leaves.
class ButtonsReenabler {
 public:
  explicit ButtonsReenabler(InstallerView& view) : view_(view) {}
  ButtonsReenabler(const ButtonsReenabler&) = delete;
  ButtonsReenabler& operator=(const ButtonsReenabler&) = delete;
  ~ButtonsReenabler() {
    view_.SetCloseButton(true, true);
    view_.SetInstallButtonEnabled(true);
  }

 private:
  InstallerView& view_;
};

// Sleeps until a message or a worker's hand-over arrives, or briefly at most.
// The download wait spins on message handling; blocking here costs the
// hand-over nothing (it wakes us at once) but keeps the core free for the
// download thread.
void WaitForMessage() {
  ::MsgWaitForMultipleObjectsEx(0, nullptr, 20, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
}

}  // namespace

InstallFlow::InstallFlow(InstallerSession& session, InstallerView& view)
    : session_(session), view_(view) {}

void InstallFlow::btnInstallClick() {
  view_.SetCloseButton(false, false);
  view_.SetInstallButtonEnabled(false);
  ButtonsReenabler reenable_buttons(view_);

  view_.ShowPage(InstallerView::Page::kProcess);
  view_.ProcessMessages();
  view_.SetWaitingInfo(kReadingPackageInfo);
  StepProgress(0, kDownloadProgressStart);

  session_.target_dir = view_.PathBoxText();
  if (!CheckDiskSpace())
    return;

  session_.api->ReportInstall();
  session_.install_status = 1;
  SetWaitingInfo(kCheckingEnvironment);
  SetWaitingInfo(kStartingInstall);

  const std::u16string package_file = GetTempDir() + session_.config->SoftId + u".zip";
  if (FileExists(package_file))
    ForceDeleteFile(package_file);
  if (!ObtainPackage(package_file))
    return;

  if (!session_.config->ConfigFileDeletedBeforeInstall.empty())
    ForceDeleteFile(session_.config->ConfigFileDeletedBeforeInstall);
  view_.SetProgress(kDownloadProgressEnd);
  view_.ProcessMessages();
  if (!ExtractPackage(package_file))
    return;

  view_.SetWaitingInfo(kRegistering);
  DoPostInstall(session_, view_);
  StepProgress(kExtractProgressEnd, 100);
  view_.SetProgress(100);
  view_.ProcessMessages();
  session_.install_status = 2;
  view_.ShowPage(InstallerView::Page::kFinish);

  LaunchProduct();
}

bool InstallFlow::CheckDiskSpace() {
  const std::u16string drive = DrivePart(session_.target_dir);
  int32_t free_mb = 0;
  // A drive whose space cannot be read is not checked: the extraction will
  // tell if it does not fit.
  if (drive.empty() || !GetDiskFreeMB(drive, &free_mb) || free_mb >= kRequiredFreeMB)
    return true;
  const std::u16string other_drive = FindDriveWithSpace();
  if (other_drive.empty()) {
    view_.ShowMsgBox(kNoSpaceMessage);
    session_.exit_code = ExitCode::kNotEnoughDiskSpace;
    view_.Quit(session_.exit_code);
    return false;
  }
  // The path box keeps the user's text; only this run moves.
  session_.target_dir = other_drive + u"\\" + session_.config->ProgramDirName;
  CreateDirectoryTree(session_.target_dir);
  return true;
}

bool InstallFlow::ObtainPackage(const std::u16string& package_file) {
  if (ResourceExists(u"zipfile", u"file"))
    return ExtractEmbeddedPackage(package_file);
  return DownloadPackage(package_file);
}

bool InstallFlow::ExtractEmbeddedPackage(const std::u16string& package_file) {
  bool written = false;
  try {
    written = ExtractResourceToFile(u"zipfile", u"file", package_file);
  } catch (const Exception&) {
    written = false;
  }
  if (written)
    return true;
  session_.api->ReportInstallFail(kReasonCreateResFile, 0);
  view_.ShowPlainMessage(kPackageResourceBroken);
  session_.exit_code = ExitCodeForReason(kReasonCreateResFile);
  view_.Quit(session_.exit_code);
  return false;
}

bool InstallFlow::DownloadPackage(const std::u16string& package_file) {
  SetWaitingInfo(kAskingServer);
  std::u16string url;
  std::u16string version;
  std::u16string sha256;
  if (session_.api->GetSoftDownloadInfo(url, version, sha256)) {
    while (url.empty() && view_.AskYesNo(kRetryCaption, kRetryQuestion))
      session_.api->GetSoftDownloadInfo(url, version, sha256);
    if (url.empty()) {
      Fail(kReasonNoDownloadInfo, kInstallFailed);
      return false;
    }
  }
  // Registered under the version the server hands out, not the configured one.
  session_.config->Version = version;
  SetWaitingInfo(kStartingInstall);

  session_.download_status = 0;
  if (url.empty()) {
    // Nothing to tell the user beyond the report; the window stays open on
    // the progress page and the user closes it.
    session_.api->ReportInstallFail(kReasonUrlEmpty, 0);
    session_.exit_code = ExitCodeForReason(kReasonUrlEmpty);
    return false;
  }

  // The download's notifications reach this thread only through the
  // hand-over; without it the wait below would never end.
  if (!IsMainThread()) {
    Fail(kReasonDownloadFailed, kInstallFailed);
    return false;
  }
  announced_length_ = 0;
  StartDownload(
      url, package_file, [this](TDownThread* sender, int64_t max) { idhtp1WorkBegin(sender, max); },
      [this](TDownThread* sender, int64_t count) { idhtp1Work(sender, count); },
      [this](TDownThread* sender, int64_t code) { idhtp1WorkFinish(sender, code); }, sha256);
  while (session_.download_status != kDownloadDone &&
         session_.download_status != kDownloadFailedStatus) {
    view_.ProcessMessages();
    if (session_.download_status != kDownloadDone &&
        session_.download_status != kDownloadFailedStatus) {
      WaitForMessage();
    }
  }
  if (session_.download_status == kDownloadFailedStatus) {
    Fail(kReasonDownloadFailed, kInstallFailed);
    return false;
  }
  return true;
}

bool InstallFlow::ExtractPackage(const std::u16string& package_file) {
  if (!FileExists(package_file)) {
    Fail(kReasonZipMissing, kExtractFailed);
    return false;
  }
  if (!UnzipPackage(package_file, session_.target_dir, session_.config->PackagePassword,
                    [this](int percent) { UnzipProgress(percent); })) {
    Fail(kReasonUnzipFailed, kExtractFailed);
    return false;
  }
  return true;
}

void InstallFlow::LaunchProduct() {
  const std::u16string path = session_.MainProgPath();
  const std::u16string& parameters = session_.name_from_exe;
  if (session_.config->RunAsAdmin) {
    UniqueHandle process = StartProcess(path, parameters, std::u16string());
    if (process.is_valid())
      return;
    session_.api->ReportInstallFail(kReasonRunExeFailed, static_cast<int>(::GetLastError()));
    // Only the first failure is reported; the user may retry as often as
    // they like, for instance after pausing a virus scanner.
    while (!process.is_valid() && view_.ShowConfirmBox(kStartFailed, true))
      process = StartProcess(path, parameters, std::u16string());
    if (!process.is_valid())
      session_.exit_code = ExitCodeForReason(kReasonRunExeFailed);
    return;
  }

  DWORD code = RunAsShellUser(path).error_code;
  if (code > 0) {
    const INT_PTR shell_result =
        reinterpret_cast<INT_PTR>(::ShellExecuteW(static_cast<HWND>(view_.OwnerWindow()), L"open",
                                                  W(path), W(parameters), nullptr, SW_SHOWNORMAL));
    code = shell_result > 31 ? 0 : static_cast<DWORD>(shell_result);
  }
  if (code > 0 && code <= 512) {
    session_.api->ReportInstallFail(kReasonRunExeFailed, static_cast<int>(::GetLastError()));
    view_.ShowMsgBox(kStartFailed);
    session_.exit_code = ExitCodeForReason(kReasonRunExeFailed);
  }
}

void InstallFlow::idhtp1WorkBegin(TDownThread* /*sender*/, int64_t work_count_max) {
  announced_length_ = work_count_max;
  session_.tmp_work_count_max = LowHalfOfLength(work_count_max);
  session_.download_status = kDownloadStarted;
}

void InstallFlow::idhtp1Work(TDownThread* /*sender*/, int64_t work_count) {
  view_.SetProgress(DownloadProgress(work_count, announced_length_));
}

void InstallFlow::idhtp1WorkFinish(TDownThread* /*sender*/, int64_t response_code) {
  session_.download_status =
      IsDownloadFinishUsable(response_code) ? kDownloadDone : kDownloadFailedStatus;
}

void InstallFlow::UnzipProgress(int percent) {
  const int before = view_.Progress();
  view_.SetProgress(ExtractProgress(percent));
  if (view_.Progress() != before)
    view_.ProcessMessages();
}

std::u16string InstallFlow::FindDriveWithSpace() {
  return installer::FindDriveWithSpace(GetDiskFreeMB);
}

void InstallFlow::Fail(const std::u16string& reason, const std::u16string& message) {
  session_.api->ReportInstallFail(reason, 0);
  if (!message.empty())
    view_.ShowMsgBox(message);
  session_.exit_code = ExitCodeForReason(reason);
  view_.Quit(session_.exit_code);
}

void InstallFlow::SetWaitingInfo(const std::u16string& text) {
  view_.SetWaitingInfo(text);
  view_.ProcessMessages();
}

void InstallFlow::StepProgress(int from, int to) {
  for (int i = from; i <= to; ++i) {
    view_.SetProgress(i);
    view_.ProcessMessages();
    ::Sleep(1);
  }
}

}  // namespace installer
