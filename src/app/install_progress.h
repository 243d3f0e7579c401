// Where the install progress bar stands during each stretch of the install:
// 0-10 starting, 10-80 downloading, 80-95 extracting, 95-100 registering.
#ifndef APP_INSTALL_PROGRESS_H_
#define APP_INSTALL_PROGRESS_H_

#include <cstdint>

namespace installer {

inline constexpr int kDownloadProgressStart = 10;
inline constexpr int kDownloadProgressEnd = 80;
inline constexpr int kExtractProgressEnd = 95;

// The announced package length as the session keeps it: its low 32 bits, read
// as a signed number.
int32_t LowHalfOfLength(int64_t length);

// The bar while `received` of `announced` bytes have arrived. A known length
// gives 10 + 70 * percent / 100 (half gives 45, all gives 80), computed on the
// full 64-bit length so that a package beyond 4 GiB moves the bar as well. An
// unknown length (0 or less) still moves the bar, ever slower, toward 80
// without reaching it. Never below 10 nor above 80, even when more arrives
// than was announced.
int DownloadProgress(int64_t received, int64_t announced);

// The bar while the extraction has written `percent` of the package:
// 80 + 15 * percent / 100, truncated (50 gives 87, 100 gives 95).
int ExtractProgress(int percent);

// A download's finish code that delivered a usable package: 0 to 300.
bool IsDownloadFinishUsable(int64_t response_code);

}  // namespace installer

#endif  // APP_INSTALL_PROGRESS_H_
