// brand.exe INSTALLER PRODUCT_DIR OUTPUT
// Writes OUTPUT, a copy of INSTALLER branded with the files of PRODUCT_DIR.
// Exit code 0 on success; otherwise one line on stderr says why.
#include <windows.h>

#include <cstdio>
#include <string>

#include "app/brand_win.h"
#include "common/text.h"
#include "common/wide.h"

namespace {

// A console shows UTF-16 as it is; a pipe or file (scripts, Wine on Linux)
// gets UTF-8.
void WriteLine(DWORD std_handle, const std::u16string& line) {
  HANDLE out = ::GetStdHandle(std_handle);
  DWORD mode = 0;
  const std::u16string text = line + u"\r\n";
  if (out && out != INVALID_HANDLE_VALUE && ::GetConsoleMode(out, &mode)) {
    DWORD written = 0;
    ::WriteConsoleW(out, installer::W(text), static_cast<DWORD>(text.size()), &written, nullptr);
    return;
  }
  const std::string utf8 = installer::Utf16ToUtf8(line) + "\n";
  std::fwrite(utf8.data(), 1, utf8.size(), std_handle == STD_ERROR_HANDLE ? stderr : stdout);
  std::fflush(std_handle == STD_ERROR_HANDLE ? stderr : stdout);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  using installer::BrandExitCode;
  if (argc != 4) {
    WriteLine(STD_ERROR_HANDLE, u"usage: brand.exe INSTALLER PRODUCT_DIR OUTPUT");
    return static_cast<int>(BrandExitCode::kUsage);
  }
  const installer::BrandResult result = installer::BrandInstaller(
      installer::FromW(argv[1]), installer::FromW(argv[2]), installer::FromW(argv[3]));
  if (result.code == BrandExitCode::kSuccess)
    WriteLine(STD_OUTPUT_HANDLE, result.message);
  else
    WriteLine(STD_ERROR_HANDLE, u"brand: " + result.message);
  return static_cast<int>(result.code);
}
