// The package download: one GET streamed into a file on a worker thread of
// its own, with begin, progress and finish notifications run on the main
// thread through the synchronous hand-over. Windows only.
#ifndef TRANSFER_DOWNLOAD_THREAD_H_
#define TRANSFER_DOWNLOAD_THREAD_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "winsys/worker_thread.h"

namespace installer {

class TDownThread;

using TOnWorkBeginEvent = std::function<void(TDownThread* Sender, int64_t AWorkCountMax)>;
using TOnWorkEvent = std::function<void(TDownThread* Sender, int64_t AWorkCount)>;

// The outcome of a download that did not deliver a usable file.
constexpr int32_t kDownloadFailed = -2;
// A download that receives nothing for this long has failed.
constexpr uint32_t kDownloadStallTimeoutMs = 60000;
// Bytes written and announced per progress notification, at most. Large
// enough that the hand-over to the main thread costs next to nothing against
// the transfer, small enough for a smooth progress bar.
constexpr size_t kDownloadBlockSize = 1 << 20;
// A block that fills slowly is announced anyway after this long.
constexpr uint32_t kDownloadBlockMaxMs = 250;
// The first read of a body asks for this much; later reads grow up to a block
// while the link keeps up.
constexpr size_t kDownloadFirstPiece = 64 * 1024;

class TDownThread : public TThread {
 public:
  using TOnFinishEvent = std::function<void(TDownThread* Sender, int64_t ResponseCode)>;

  // Always created suspended, whatever `CreateSuspended` says; Start() runs it.
  explicit TDownThread(bool CreateSuspended);
  ~TDownThread() override;

  const std::u16string& URL() const { return FURL; }
  void SetURL(const std::u16string& url) { FURL = url; }
  const std::u16string& FileName() const { return FFileName; }
  void SetFileName(const std::u16string& file_name) { FFileName = file_name; }
  // The expected length last announced (0 when the reply announced none).
  int64_t WorkCountMax() const { return FWorkCountMax; }
  // The outcome: -1 while running, then the HTTP status or kDownloadFailed.
  int32_t ResponseCode() const { return FResponseCode; }

  void SetOnWorkBegin(TOnWorkBeginEvent handler) { FOnWorkBeginEvent = std::move(handler); }
  void SetOnWork(TOnWorkEvent handler) { FOnWorkEvent = std::move(handler); }
  void SetOnFinish(TOnFinishEvent handler) { FOnFinish = std::move(handler); }

  // The package's SHA-256 as 64 hex digits; a file with another digest is a
  // failed download. Empty: no check.
  void SetExpectedSha256(const std::u16string& hex) { expected_sha256_ = hex; }
  // How long the transfer may go without receiving anything.
  void SetStallTimeoutMs(uint32_t ms) { stall_timeout_ms_ = ms; }

 protected:
  void Execute() override;

 private:
  // Runs the transfer into the open file; the HTTP status or kDownloadFailed.
  int32_t Transfer(void* file);
  void DoWorkBegin();
  void DoWork();
  void DoFinish();

  TOnWorkBeginEvent FOnWorkBeginEvent;
  TOnWorkEvent FOnWorkEvent;
  TOnFinishEvent FOnFinish;
  int32_t FResponseCode = -1;
  std::u16string FURL;
  std::u16string FFileName;
  int64_t FWorkCountMax = 0;
  int64_t FWorkCount = 0;

  std::u16string expected_sha256_;
  uint32_t stall_timeout_ms_ = kDownloadStallTimeoutMs;
};

// Creates the target file's folder with every missing parent, then starts a
// self-freeing download of `url` into `file_name` and returns at once. When no
// thread can be started, `OnFinish` runs at once with kDownloadFailed.
void StartDownload(const std::u16string& url,
                   const std::u16string& file_name,
                   TOnWorkBeginEvent OnWorkBegin,
                   TOnWorkEvent OnWork,
                   TDownThread::TOnFinishEvent OnFinish,
                   const std::u16string& expected_sha256 = std::u16string());

// Creates `dir` and every missing parent. True when it exists afterwards.
bool CreateDirectoryTree(const std::u16string& dir);

}  // namespace installer

#endif  // TRANSFER_DOWNLOAD_THREAD_H_
