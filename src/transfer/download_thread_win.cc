#include "transfer/download_thread.h"

#include <windows.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "common/crypto.h"
#include "common/text.h"
#include "common/wide.h"
#include "server/http_exchange.h"
#include "server/http_query.h"
#include "winsys/file_util.h"
#include "winsys/main_thread_call.h"
#include "winsys/scoped_generic.h"

namespace installer {
namespace {

bool WriteAll(HANDLE file, const uint8_t* data, size_t size) {
  while (size > 0) {
    DWORD written = 0;
    const DWORD chunk = size > 0x40000000u ? 0x40000000u : static_cast<DWORD>(size);
    if (!WriteFile(file, data, chunk, &written, nullptr) || written == 0)
      return false;
    data += written;
    size -= written;
  }
  return true;
}

bool SameHex(const std::string& digest_hex, const std::u16string& expected) {
  if (digest_hex.size() != expected.size())
    return false;
  for (size_t i = 0; i < expected.size(); ++i) {
    char16_t c = expected[i];
    if (c >= u'A' && c <= u'F')
      c = static_cast<char16_t>(c - u'A' + u'a');
    if (c != static_cast<char16_t>(digest_hex[i]))
      return false;
  }
  return true;
}

}  // namespace

TDownThread::TDownThread(bool /*CreateSuspended*/) {}

TDownThread::~TDownThread() {
  WaitFor();
}

void TDownThread::Execute() {
  // Others may read the package while it arrives (and virus scanners do).
  UniqueHandle file(CreateFileW(W(FFileName), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  FResponseCode = -1;
  if (!file) {
    // Not ours to delete: whatever is there was not created by this download.
    FResponseCode = kDownloadFailed;
  } else {
    try {
      FResponseCode = Transfer(file.get());
    } catch (...) {
      FResponseCode = kDownloadFailed;
    }
    file.reset();
    if (FResponseCode < 0)
      ForceDeleteFile(FFileName);
  }
  DoFinish();
}

int32_t TDownThread::Transfer(void* file) {
  HttpExchangeOptions options;
  options.receive_timeout_ms = stall_timeout_ms_;
  std::unique_ptr<HttpExchange> exchange = HttpExchange::Get(FURL, options);
  if (!exchange || !IsSuccessStatus(exchange->status()))
    return kDownloadFailed;

  std::unique_ptr<crypto::Sha256> hash;
  if (!expected_sha256_.empty()) {
    hash = crypto::Sha256::Create();
    if (!hash)
      return kDownloadFailed;
  }

  FWorkCountMax = static_cast<int64_t>(exchange->content_length().value_or(0));
  DoWorkBegin();

  // Each read asks for a piece whose size follows the link's speed: WinHTTP
  // may wait until a whole piece is in, so a slow link gets small pieces and
  // timely progress, a fast one large pieces and few calls.
  std::vector<uint8_t> block(kDownloadBlockSize);
  size_t piece = kDownloadFirstPiece;
  for (bool ended = false; !ended;) {
    size_t filled = 0;
    const ULONGLONG block_start = GetTickCount64();
    while (filled < block.size() && GetTickCount64() - block_start < kDownloadBlockMaxMs) {
      const ULONGLONG read_start = GetTickCount64();
      const size_t ask = std::min(piece, block.size() - filled);
      const int64_t read = exchange->Read(block.data() + filled, ask);
      if (read < 0)
        return kDownloadFailed;
      if (read == 0) {
        ended = true;
        break;
      }
      filled += static_cast<size_t>(read);
      const ULONGLONG took = GetTickCount64() - read_start;
      if (took < kDownloadBlockMaxMs / 4 && static_cast<size_t>(read) == ask) {
        piece = std::min(piece * 2, block.size());
      } else if (took > kDownloadBlockMaxMs && piece > kDownloadFirstPiece / 4) {
        piece /= 2;
      }
    }
    if (filled == 0)
      continue;
    if (!WriteAll(static_cast<HANDLE>(file), block.data(), filled))
      return kDownloadFailed;
    if (hash)
      hash->Update(block.data(), filled);
    FWorkCount += static_cast<int64_t>(filled);
    DoWork();
  }

  if (hash) {
    const crypto::Sha256Digest digest = hash->Finish();
    if (!SameHex(crypto::HexLower(digest.data(), digest.size()), expected_sha256_)) {
      return kDownloadFailed;
    }
  }
  return exchange->status();
}

void TDownThread::DoWorkBegin() {
  RunOnMainThread([this] {
    if (FOnWorkBeginEvent)
      FOnWorkBeginEvent(this, FWorkCountMax);
  });
}

void TDownThread::DoWork() {
  RunOnMainThread([this] {
    if (FOnWorkEvent)
      FOnWorkEvent(this, FWorkCount);
  });
}

void TDownThread::DoFinish() {
  RunOnMainThread([this] {
    if (FOnFinish)
      FOnFinish(this, static_cast<int64_t>(FResponseCode));
  });
}

bool CreateDirectoryTree(const std::u16string& dir) {
  if (dir.empty())
    return false;
  const DWORD attributes = GetFileAttributesW(W(dir));
  if (attributes != INVALID_FILE_ATTRIBUTES)
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  const size_t separator = dir.find_last_of(u"\\/");
  if (separator != std::u16string::npos && separator > 0) {
    const std::u16string parent = dir.substr(0, separator);
    // "C:" and "\\server\share" are roots, not folders to create.
    const bool is_root = parent.size() == 2 && parent[1] == u':';
    if (!is_root && !CreateDirectoryTree(parent))
      return false;
  }
  if (CreateDirectoryW(W(dir), nullptr))
    return true;
  return GetLastError() == ERROR_ALREADY_EXISTS;
}

void StartDownload(const std::u16string& url,
                   const std::u16string& file_name,
                   TOnWorkBeginEvent OnWorkBegin,
                   TOnWorkEvent OnWork,
                   TDownThread::TOnFinishEvent OnFinish,
                   const std::u16string& expected_sha256) {
  auto* thread = new TDownThread(true);
  thread->SetFreeOnTerminate(true);
  thread->SetOnWorkBegin(std::move(OnWorkBegin));
  thread->SetOnWork(std::move(OnWork));
  thread->SetOnFinish(OnFinish);
  thread->SetURL(url);
  thread->SetExpectedSha256(expected_sha256);
  const size_t separator = file_name.find_last_of(u"\\/");
  if (separator != std::u16string::npos && separator > 0) {
    CreateDirectoryTree(file_name.substr(0, separator));
  }
  thread->SetFileName(file_name);
  if (!thread->Start() && OnFinish)
    OnFinish(nullptr, kDownloadFailed);
}

}  // namespace installer
