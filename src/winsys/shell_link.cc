#include "winsys/shell_link.h"

#include <shlobj.h>
#include <shobjidl.h>
#include <windows.h>

#include <cstdio>

#include "common/error.h"
#include "common/text.h"
#include "common/wide.h"
#include "winsys/com_ptr.h"
#include "winsys/file_util.h"

namespace installer {
namespace {

bool IsFile(const std::u16string& path) {
  const DWORD attributes = ::GetFileAttributesW(W(path));
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::u16string FolderOf(const std::u16string& path) {
  return path.substr(0, path.find_last_of(u"\\/") + 1);
}

// The target's file name without its extension stands in for an empty name.
std::u16string LinkNameOr(const std::u16string& target, const std::u16string& link_name) {
  if (!link_name.empty())
    return link_name;
  std::u16string name = target.substr(target.find_last_of(u"\\/") + 1);
  const size_t dot = name.find_last_of(u'.');
  return dot == std::u16string::npos ? name : name.substr(0, dot);
}

std::u16string ShellFolder(int csidl) {
  UniqueItemIdList list;
  if (FAILED(::SHGetSpecialFolderLocation(nullptr, csidl, list.receive())))
    return {};
  wchar_t path[MAX_PATH + 1] = {};
  if (!::SHGetPathFromIDListW(list.get(), path))
    return {};
  return FromW(path);
}

[[noreturn]] void RaiseComError(const char* what, HRESULT hr) {
  char text[96];
  std::snprintf(text, sizeof(text), "%s failed (HRESULT 0x%08lX)", what,
                static_cast<unsigned long>(hr));
  throw Exception(Ascii(text));
}

// Writes a link to `target` with the target's folder as working folder.
bool SaveShellLink(const std::u16string& target,
                   const std::u16string& icon,
                   const std::u16string& link_file) {
  ComPtr<IShellLinkW> link;
  HRESULT hr =
      ::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER,
                         IID_IShellLinkW, link.receive());
  if (FAILED(hr))
    RaiseComError("Creating the shell link object", hr);
  ComPtr<IPersistFile> file;
  hr = link.As(&file);
  if (FAILED(hr))
    RaiseComError("Querying IPersistFile", hr);

  link->SetPath(W(target));
  link->SetArguments(L"");
  link->SetWorkingDirectory(W(FolderOf(target)));
  if (!icon.empty())
    link->SetIconLocation(W(icon), 0);
  return file->Save(W(link_file), FALSE) == S_OK;
}

}  // namespace

std::u16string DesktopShortcutPath(const std::u16string& target, const std::u16string& link_name) {
  const std::u16string desktop = ShellFolder(CSIDL_DESKTOP);
  if (desktop.empty())
    return {};
  return desktop + u"/" + LinkNameOr(target, link_name) + u".lnk";
}

std::u16string StartMenuShortcutPath(const std::u16string& target,
                                     const std::u16string& group_name,
                                     const std::u16string& link_name) {
  const std::u16string programs = ShellFolder(CSIDL_PROGRAMS);
  if (programs.empty())
    return {};
  return programs + u"\\" + group_name + u"\\" + LinkNameOr(target, link_name) + u".lnk";
}

bool CreateDesktopShortcut(const std::u16string& target,
                           const std::u16string& link_name,
                           std::u16string* link_file) {
  if (!IsFile(target))
    return false;
  const std::u16string icon = FolderOf(target) + u"default.ico";
  const std::u16string path = DesktopShortcutPath(target, link_name);
  if (path.empty())
    return false;
  if (!SaveShellLink(target, IsFile(icon) ? icon : std::u16string(), path))
    return false;
  *link_file = path;
  return true;
}

bool CreateStartMenuShortcut(const std::u16string& target,
                             const std::u16string& group_name,
                             const std::u16string& link_name) {
  if (!IsFile(target))
    return false;
  const std::u16string path = StartMenuShortcutPath(target, group_name, link_name);
  if (path.empty())
    return false;
  std::u16string folder = FolderOf(path);
  folder.pop_back();
  ::SHCreateDirectoryExW(nullptr, W(folder), nullptr);
  return SaveShellLink(target, std::u16string(), path);
}

void DeleteDesktopShortcut(const std::u16string& target, const std::u16string& link_name) {
  const std::u16string path = DesktopShortcutPath(target, link_name);
  if (!path.empty())
    ForceDeleteFile(path);
}

void DeleteStartMenuShortcut(const std::u16string& target,
                             const std::u16string& group_name,
                             const std::u16string& link_name) {
  const std::u16string path = StartMenuShortcutPath(target, group_name, link_name);
  if (!path.empty())
    ForceDeleteFile(path);
}

}  // namespace installer
