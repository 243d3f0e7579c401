// Download throughput under the same Wine, three ways in one process:
//   thread  the package download thread with all its notifications handed to
//           this (main) thread, which waits in PumpMessagesUntil
//   spin    the same, with the main thread spinning on ProcessMessages
//   raw     a bare WinHTTP read loop into a file, no notifications
// Usage: download_bench.exe URL TARGET_FILE ROUNDS   (BENCH_MODES: see Run)
// Prints one line per run: "<mode> <bytes> <seconds>".
#include <windows.h>
#include <winhttp.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/wide.h"
#include "server/http_handle.h"
#include "transfer/download_thread.h"
#include "winsys/main_thread_call.h"
#include "winsys/message_pump.h"
#include "winsys/scoped_generic.h"

namespace installer {
namespace {

double Seconds(LARGE_INTEGER start) {
  LARGE_INTEGER now, frequency;
  QueryPerformanceCounter(&now);
  QueryPerformanceFrequency(&frequency);
  return static_cast<double>(now.QuadPart - start.QuadPart) / frequency.QuadPart;
}

// Returns the bytes written, -1 on failure.
int64_t ThreadDownload(const std::u16string& url, const std::u16string& file, bool spin) {
  int64_t finished = 0;
  int64_t last_count = 0;
  int notifications = 0;
  StartDownload(
      url, file, [&](TDownThread*, int64_t) { ++notifications; },
      [&](TDownThread*, int64_t count) {
        ++notifications;
        last_count = count;
      },
      [&](TDownThread*, int64_t code) { finished = code == 200 ? 1 : -1; });
  if (spin) {
    while (finished == 0)
      ProcessMessages();
  } else {
    PumpMessagesUntil([&] { return finished != 0; });
  }
  std::fprintf(stderr, "  (%d notifications)\n", notifications);
  return finished > 0 ? last_count : -1;
}

int64_t RawDownload(const std::u16string& url, const std::u16string& file, size_t buffer_size) {
  URL_COMPONENTS parts = {};
  parts.dwStructSize = sizeof(parts);
  parts.dwHostNameLength = parts.dwUrlPathLength = parts.dwExtraInfoLength = DWORD(-1);
  if (!WinHttpCrackUrl(W(url), 0, 0, &parts))
    return -1;
  std::wstring host(parts.lpszHostName, parts.dwHostNameLength);
  std::wstring object(parts.lpszUrlPath, parts.dwUrlPathLength);
  UniqueHinternet session(WinHttpOpen(L"bench", WINHTTP_ACCESS_TYPE_DEFAULT_PROXY,
                                      WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0));
  UniqueHinternet connection(WinHttpConnect(session.get(), host.c_str(), parts.nPort, 0));
  UniqueHinternet request(WinHttpOpenRequest(connection.get(), L"GET", object.c_str(), nullptr,
                                             WINHTTP_NO_REFERER, WINHTTP_DEFAULT_ACCEPT_TYPES, 0));
  if (!request || !WinHttpSendRequest(request.get(), nullptr, 0, nullptr, 0, 0, 0) ||
      !WinHttpReceiveResponse(request.get(), nullptr)) {
    return -1;
  }
  UniqueHandle out(
      CreateFileW(W(file), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, 0, nullptr));
  std::vector<char> buffer(buffer_size);
  int64_t total = 0;
  for (;;) {
    DWORD read = 0;
    if (!WinHttpReadData(request.get(), buffer.data(), static_cast<DWORD>(buffer.size()), &read)) {
      return -1;
    }
    if (read == 0)
      break;
    DWORD written = 0;
    WriteFile(out.get(), buffer.data(), read, &written, nullptr);
    total += read;
  }
  return total;
}

int Run(int argc, wchar_t** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: download_bench URL TARGET_FILE ROUNDS\n");
    return 2;
  }
  const std::u16string url = FromW(argv[1]);
  const std::u16string file = FromW(argv[2]);
  const int rounds = _wtoi(argv[3]);
  MainThreadCallScope hand_over;
  if (!hand_over.ok())
    return 1;
  struct Mode {
    const char* name;
    int kind;  // 0 thread, 1 spin, 2 raw 64 KiB, 3 raw 1 MiB
  } modes[] = {{"thread", 0}, {"spin", 1}, {"raw64k", 2}, {"raw1m", 3}};
  // BENCH_MODES (names separated by blanks) runs only those ways.
  const char* only = std::getenv("BENCH_MODES");
  for (int round = 0; round < rounds; ++round) {
    for (const Mode& mode : modes) {
      if (only && !std::strstr(only, mode.name))
        continue;
      LARGE_INTEGER start;
      QueryPerformanceCounter(&start);
      int64_t bytes = -1;
      switch (mode.kind) {
        case 0:
          bytes = ThreadDownload(url, file, false);
          break;
        case 1:
          bytes = ThreadDownload(url, file, true);
          break;
        case 2:
          bytes = RawDownload(url, file, 64 * 1024);
          break;
        case 3:
          bytes = RawDownload(url, file, 1024 * 1024);
          break;
      }
      const double seconds = Seconds(start);
      DeleteFileW(W(file));
      std::printf("%s %lld %.4f\n", mode.name, static_cast<long long>(bytes), seconds);
      std::fflush(stdout);
    }
  }
  return 0;
}

}  // namespace
}  // namespace installer

int wmain(int argc, wchar_t** argv) {
  return installer::Run(argc, argv);
}
