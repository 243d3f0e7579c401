// The install button's flow: free space, the install report, the package
// (embedded or downloaded), extraction, registration and the product's start.
// It runs on the main thread and keeps the window alive by handling window
// messages between steps; every failure leaves through one path that reports
// the reason to the server, tells the user, sets the exit code and quits.
#ifndef APP_INSTALL_FLOW_WIN_H_
#define APP_INSTALL_FLOW_WIN_H_

#include <cstdint>
#include <string>

#include "app/installer_session.h"
#include "app/installer_view.h"

namespace installer {

class TDownThread;

class InstallFlow {
 public:
  // Both must outlive the flow; the flow keeps no other state between runs
  // than what it writes into the session.
  InstallFlow(InstallerSession& session, InstallerView& view);
  InstallFlow(const InstallFlow&) = delete;
  InstallFlow& operator=(const InstallFlow&) = delete;

  // The whole install; returns when the product was started, when the run
  // failed (the quit message is posted then), or after "url_empty" with the
  // window left on the progress page.
  void btnInstallClick();

  // The download thread's notifications, run on the main thread while the
  // flow handles window messages.
  void idhtp1WorkBegin(TDownThread* sender, int64_t work_count_max);
  void idhtp1Work(TDownThread* sender, int64_t work_count);
  void idhtp1WorkFinish(TDownThread* sender, int64_t response_code);
  // The extraction's progress, 0-100.
  void UnzipProgress(int percent);

  // The first drive from C: to Z: with more than 150 MB free ("D:"), or empty.
  static std::u16string FindDriveWithSpace();

 private:
  // Each returns false when the run must stop; the failure was handled then.
  bool CheckDiskSpace();
  bool ObtainPackage(const std::u16string& package_file);
  bool ExtractEmbeddedPackage(const std::u16string& package_file);
  bool DownloadPackage(const std::u16string& package_file);
  bool ExtractPackage(const std::u16string& package_file);
  void LaunchProduct();

  // Reports the reason, shows `message` (none when empty) and quits with the
  // reason's exit code.
  void Fail(const std::u16string& reason, const std::u16string& message);
  void SetWaitingInfo(const std::u16string& text);
  void StepProgress(int from, int to);

  InstallerSession& session_;
  InstallerView& view_;
  // The announced length in full; the session keeps only its low 32 bits.
  int64_t announced_length_ = 0;
};

}  // namespace installer

#endif  // APP_INSTALL_FLOW_WIN_H_
