// The product's shortcuts on the desktop and in a start-menu group. The calling
// thread must have COM initialised.
#ifndef WINSYS_SHELL_LINK_H_
#define WINSYS_SHELL_LINK_H_

#include <string>

namespace installer {

// A shortcut to `target` on the user's desktop, named link_name (empty: the
// target's name without extension), with the "default.ico" of the target's
// folder as icon when there is one. True when the link file was saved;
// *link_file is then its path. False, and nothing written, when target is not
// a file. Raises installer::Exception when the shell link object is missing.
bool CreateDesktopShortcut(const std::u16string& target,
                           const std::u16string& link_name,
                           std::u16string* link_file);

// A shortcut to `target` in the start-menu group group_name (created with
// missing parents). Raises like CreateDesktopShortcut.
bool CreateStartMenuShortcut(const std::u16string& target,
                             const std::u16string& group_name,
                             const std::u16string& link_name);

// Delete the link file the creating call would write; the group stays.
void DeleteDesktopShortcut(const std::u16string& target, const std::u16string& link_name);
void DeleteStartMenuShortcut(const std::u16string& target,
                             const std::u16string& group_name,
                             const std::u16string& link_name);

// Paths the shortcuts are written to; empty when the shell has no such folder.
std::u16string DesktopShortcutPath(const std::u16string& target, const std::u16string& link_name);
std::u16string StartMenuShortcutPath(const std::u16string& target,
                                     const std::u16string& group_name,
                                     const std::u16string& link_name);

}  // namespace installer

#endif  // WINSYS_SHELL_LINK_H_
