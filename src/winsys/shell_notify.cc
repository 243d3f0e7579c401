#include "winsys/shell_notify.h"

#include <shlobj.h>
#include <windows.h>

#include <utility>

namespace installer {
namespace {

AssocChangedHook g_hook = nullptr;

}  // namespace

void NotifyAssocChanged() {
  if (g_hook) {
    g_hook();
    return;
  }
  ::SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_IDLIST, nullptr, nullptr);
  ::SHChangeNotify(SHCNE_ALLEVENTS, SHCNF_IDLIST, nullptr, nullptr);
  DWORD_PTR ignored = 0;
  ::SendMessageTimeoutW(HWND_BROADCAST, WM_WININICHANGE, 0,
                        reinterpret_cast<LPARAM>(L"Environment"), SMTO_ABORTIFHUNG, 100, &ignored);
}

AssocChangedHook SetAssocChangedHookForTesting(AssocChangedHook hook) {
  return std::exchange(g_hook, hook);
}

}  // namespace installer
