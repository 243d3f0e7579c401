// A stand-in product for the end-to-end tests: when started it appends one
// record to "started.txt" next to itself, so a test can tell that the product
// ran, how often, with which arguments, as which user and in which folder.
// With the argument "--stay" it keeps running for a while, so that tests of
// "end running copies of the product" have something to end.
#include <windows.h>

#include <shellapi.h>

#include <string>

namespace {

std::string Utf8(const std::wstring& text) {
  if (text.empty())
    return {};
  const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                       nullptr, 0, nullptr, nullptr);
  std::string out(size, '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size,
                      nullptr, nullptr);
  return out;
}

std::wstring OwnFolder() {
  std::wstring path(32768, L'\0');
  const DWORD size = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
  path.resize(size);
  return path.substr(0, path.find_last_of(L"\\/") + 1);
}

std::wstring UserName() {
  wchar_t name[256] = {};
  DWORD size = 256;
  return GetUserNameW(name, &size) ? std::wstring(name) : std::wstring();
}

std::wstring WorkingFolder() {
  std::wstring path(32768, L'\0');
  path.resize(GetCurrentDirectoryW(static_cast<DWORD>(path.size()), path.data()));
  return path;
}

bool AppendRecord(const std::string& record) {
  const std::wstring marker = OwnFolder() + L"started.txt";
  HANDLE file = CreateFileW(marker.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                            nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE)
    return false;
  DWORD written = 0;
  const bool ok = WriteFile(file, record.data(), static_cast<DWORD>(record.size()), &written,
                            nullptr) &&
                  written == record.size();
  CloseHandle(file);
  return ok;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  // One "key=value" line each, a blank line after each record; arguments are
  // listed one a line so that quoting questions never arise in the tests.
  std::string record;
  record += "command_line=" + Utf8(GetCommandLineW()) + "\r\n";
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  bool stay = false;
  for (int i = 1; argv && i < argc; ++i) {
    record += "arg=" + Utf8(argv[i]) + "\r\n";
    if (std::wstring(argv[i]) == L"--stay")
      stay = true;
  }
  LocalFree(argv);
  record += "user=" + Utf8(UserName()) + "\r\n";
  record += "working_folder=" + Utf8(WorkingFolder()) + "\r\n";
  record += "process_id=" + std::to_string(GetCurrentProcessId()) + "\r\n\r\n";
  if (!AppendRecord(record))
    return 1;
  if (stay)
    Sleep(5 * 60 * 1000);  // long enough for any test; never forever
  return 0;
}
