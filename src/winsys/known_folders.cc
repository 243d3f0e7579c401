#include "winsys/known_folders.h"

#include <shlobj.h>
#include <windows.h>

#include "common/error.h"
#include "common/wide.h"

namespace installer {
namespace {

std::u16string ShellFolder(int csidl) {
  wchar_t path[MAX_PATH + 1] = {};
  ::SHGetFolderPathW(nullptr, csidl | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT, path);
  std::u16string folder = FromW(path);
  if (folder.empty())
    throw Exception(u"Error get getSysAppDataDir");
  return folder;
}

}  // namespace

std::u16string GetExePath() {
  std::u16string path(MAX_PATH, u'\0');
  for (;;) {
    const DWORD length = ::GetModuleFileNameW(nullptr, W(path), static_cast<DWORD>(path.size()));
    if (length == 0)
      return {};
    if (length < path.size()) {
      path.resize(length);
      return path;
    }
    path.resize(path.size() * 2);
  }
}

std::u16string GetExeDir() {
  const std::u16string path = GetExePath();
  return path.substr(0, path.find_last_of(u'\\') + 1);
}

std::u16string GetExeFileName() {
  const std::u16string path = GetExePath();
  return path.substr(path.find_last_of(u'\\') + 1);
}

std::u16string GetTempDir() {
  wchar_t path[MAX_PATH + 2] = {};
  const DWORD length = ::GetTempPathW(MAX_PATH + 1, path);
  return length > MAX_PATH + 1 ? std::u16string() : FromW(path);
}

std::u16string GetSysLocalAppDataDir() {
  return ShellFolder(CSIDL_LOCAL_APPDATA);
}

std::u16string GetSysAppDataDir() {
  return ShellFolder(CSIDL_APPDATA);
}

}  // namespace installer
