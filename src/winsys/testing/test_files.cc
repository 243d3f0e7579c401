#include "winsys/testing/test_files.h"

#include <windows.h>

#include <stdexcept>

#include "common/text.h"
#include "common/wide.h"
#include "winsys/scoped_generic.h"

namespace installer {

ScopedTempDir::ScopedTempDir() {
  wchar_t temp[MAX_PATH + 1] = {};
  ::GetTempPathW(MAX_PATH, temp);
  static unsigned counter = 0;
  for (;;) {
    path_ = FromW(temp) + u"winsys_test_" + Ascii(std::to_string(::GetCurrentProcessId())) + u"_" +
            Ascii(std::to_string(++counter));
    if (::CreateDirectoryW(W(path_), nullptr))
      break;
    if (::GetLastError() != ERROR_ALREADY_EXISTS)
      throw std::runtime_error("temp dir");
  }
}

ScopedTempDir::~ScopedTempDir() {
  RemoveTree(path_);
}

void RemoveTree(const std::u16string& path) {
  WIN32_FIND_DATAW data;
  HANDLE find = ::FindFirstFileW(W(path + u"\\*"), &data);
  if (find != INVALID_HANDLE_VALUE) {
    do {
      const std::u16string name = FromW(data.cFileName);
      if (name == u"." || name == u"..")
        continue;
      const std::u16string child = path + u"\\" + name;
      ::SetFileAttributesW(W(child), FILE_ATTRIBUTE_NORMAL);
      if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        RemoveTree(child);
      else
        ::DeleteFileW(W(child));
    } while (::FindNextFileW(find, &data));
    ::FindClose(find);
  }
  ::SetFileAttributesW(W(path), FILE_ATTRIBUTE_NORMAL);
  ::RemoveDirectoryW(W(path));
}

void WriteFileBytes(const std::u16string& path, const std::string& bytes) {
  UniqueHandle file(::CreateFileW(W(path), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file)
    throw std::runtime_error("cannot create " + Narrow(path));
  DWORD written = 0;
  if (!::WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) ||
      written != bytes.size()) {
    throw std::runtime_error("cannot write " + Narrow(path));
  }
}

std::string ReadFileBytes(const std::u16string& path) {
  UniqueHandle file(::CreateFileW(W(path), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  nullptr, OPEN_EXISTING, 0, nullptr));
  if (!file)
    return {};
  std::string bytes;
  char buffer[4096];
  DWORD read = 0;
  while (::ReadFile(file.get(), buffer, sizeof(buffer), &read, nullptr) && read > 0)
    bytes.append(buffer, read);
  return bytes;
}

void MakeDir(const std::u16string& path) {
  if (!::CreateDirectoryW(W(path), nullptr))
    throw std::runtime_error("mkdir " + Narrow(path));
}

std::u16string TestProgramDir() {
  wchar_t path[MAX_PATH * 2] = {};
  ::GetModuleFileNameW(nullptr, path, MAX_PATH * 2);
  std::u16string full = FromW(path);
  return full.substr(0, full.find_last_of(u'\\') + 1);
}

bool WaitUntil(const std::function<bool()>& done, unsigned timeout_ms) {
  const ULONGLONG end = ::GetTickCount64() + timeout_ms;
  for (;;) {
    if (done())
      return true;
    if (::GetTickCount64() >= end)
      return false;
    ::Sleep(50);
  }
}

void CopyHelperProgram(const std::u16string& helper, const std::u16string& dest) {
  for (size_t slash = dest.find(u'\\', 3); slash != std::u16string::npos;
       slash = dest.find(u'\\', slash + 1)) {
    ::CreateDirectoryW(W(dest.substr(0, slash)), nullptr);
  }
  if (!::CopyFileW(W(TestProgramDir() + helper), W(dest), FALSE))
    throw std::runtime_error("cannot copy " + Narrow(helper));
}

UniqueHandle StartForTest(const std::u16string& command_line) {
  std::u16string line = command_line;
  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION info = {};
  if (!::CreateProcessW(nullptr, W(line), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &info)) {
    throw std::runtime_error("cannot start " + Narrow(command_line));
  }
  ::CloseHandle(info.hThread);
  return UniqueHandle(info.hProcess);
}

std::string Narrow(const std::u16string& text) {
  return Utf16ToUtf8(text);
}

}  // namespace installer
