// Helper program of the winsys tests. Without arguments, or with "record",
// it writes its command line and working folder to <own path>.seen; with
// "sleep" it waits to be terminated; with "selfdelete" it asks for its own
// deletion and exits; with "killself" it ends every process of its own name,
// itself included (exit code 1 when that worked).
#include <windows.h>

#include <string>

#include "common/text.h"
#include "common/wide.h"
#include "winsys/known_folders.h"
#include "winsys/process_kill.h"
#include "winsys/self_delete.h"

namespace {

void Record() {
  wchar_t folder[MAX_PATH + 1] = {};
  ::GetCurrentDirectoryW(MAX_PATH, folder);
  const std::string text = installer::Utf16ToUtf8(installer::FromW(::GetCommandLineW())) + "\n" +
                           installer::Utf16ToUtf8(installer::FromW(folder)) + "\n";
  const std::u16string path = installer::GetExePath() + u".seen";
  HANDLE file = ::CreateFileW(installer::W(path), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE)
    return;
  DWORD written = 0;
  ::WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  ::CloseHandle(file);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const std::wstring mode = argc > 1 ? argv[1] : L"record";
  if (mode == L"sleep") {
    ::Sleep(120000);
    return 3;
  }
  if (mode == L"killself") {
    installer::KillProcessByName(installer::GetExeFileName());
    return 0;
  }
  if (mode == L"selfdelete") {
    installer::SelfDelete();
    return 0;
  }
  Record();
  return 0;
}
