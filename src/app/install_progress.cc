#include "app/install_progress.h"

#include <algorithm>

namespace installer {
namespace {

constexpr int kDownloadSpan = kDownloadProgressEnd - kDownloadProgressStart;
constexpr int kExtractSpan = kExtractProgressEnd - kDownloadProgressEnd;
// With no announced length the bar covers half of its stretch after this many
// bytes; a typical package then still visibly moves without reaching the end.
constexpr int64_t kUnknownLengthHalfWay = 16 << 20;

}  // namespace

int32_t LowHalfOfLength(int64_t length) {
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(length)));
}

int DownloadProgress(int64_t received, int64_t announced) {
  received = std::max<int64_t>(received, 0);
  int64_t stretch = 0;
  if (announced > 0) {
    // received * 100 overflows only beyond 92 PB; cap first all the same.
    const int64_t percent = std::min<int64_t>(received, announced) * 100 / announced;
    stretch = percent * kDownloadSpan / 100;
  } else {
    // Asymptotic: span * r / (r + h) stays below the span for every r.
    const double r = static_cast<double>(received);
    stretch = static_cast<int64_t>(kDownloadSpan * r / (r + kUnknownLengthHalfWay));
    stretch = std::min<int64_t>(stretch, kDownloadSpan - 1);
  }
  return kDownloadProgressStart + static_cast<int>(std::clamp<int64_t>(stretch, 0, kDownloadSpan));
}

int ExtractProgress(int percent) {
  percent = std::clamp(percent, 0, 100);
  return kDownloadProgressEnd + percent * kExtractSpan / 100;
}

bool IsDownloadFinishUsable(int64_t response_code) {
  return response_code >= 0 && response_code <= 300;
}

}  // namespace installer
