// Registering the extracted product with Windows: shortcuts, the uninstaller,
// associations, the URL protocol, COM servers, autostart, the uninstall entry
// and the after-install batch files. No step's outcome stops the others and
// none is reported; what a step cannot do is simply missing afterwards.
#ifndef APP_POST_INSTALL_WIN_H_
#define APP_POST_INSTALL_WIN_H_

#include <string>

#include "app/installer_session.h"
#include "app/installer_view.h"

namespace installer {

// Runs on the main thread after a successful extraction into
// `session.target_dir`.
void DoPostInstall(InstallerSession& session, InstallerView& view);

// The file-type identifier of an extension: the item without its first
// character, followed by "File" (".abc" gives "abcFile"). Empty for an empty
// item, which is skipped: it would name the root of HKEY_CLASSES_ROOT.
std::u16string ProgIdForExtension(const std::u16string& ext);

// The parameters regsvr32 gets for a COM server of the install folder:
// /s-  "<target_dir>\<file_name>".
std::u16string RegisterServerParameters(const std::u16string& target_dir,
                                        const std::u16string& file_name);

// The name of the uninstaller's start-menu shortcut.
inline constexpr char16_t kUninstallShortcutName[] = u"卸载软件";

}  // namespace installer

#endif  // APP_POST_INSTALL_WIN_H_
