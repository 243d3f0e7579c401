// Whether the running uninstaller lies in the product's install folder. The
// uninstaller empties its own folder, so a copy of the installer that was
// saved as "unin.exe" in a downloads folder (or anywhere else) must be told
// apart from the one the install left behind. Kept free of Windows: the
// Windows side gathers the facts, canonicalising every path it can.
#ifndef APP_UNINSTALL_FOLDER_CHECK_H_
#define APP_UNINSTALL_FOLDER_CHECK_H_

#include <string>
#include <vector>

namespace installer {

struct UninstallFolderFacts {
  // The running executable's folder.
  std::u16string own_folder;
  // "UninstallString" and "DisplayIcon" of the product's uninstall entry as
  // stored (quotes included); empty when the entry or the value is missing.
  std::u16string uninstall_string;
  std::u16string display_icon;
  // MainProgPath and MainProg of the configuration.
  std::u16string main_prog_path;
  std::u16string main_prog;
  // The main program exists as a file below own_folder where the install
  // puts it (own_folder + MainProgPath + MainProg).
  bool main_prog_present = false;
};

// A folder in the form used to compare folders: quotes removed, "/" made "\",
// repeated separators collapsed, "." and ".." resolved, no trailing "\", ASCII
// letters upper-cased. Windows compares paths without regard to case.
std::u16string ComparableFolder(const std::u16string& path);

// The install folders the entry records: the folder of the uninstaller that
// "UninstallString" names, and the folder that holds MainProgPath + MainProg
// according to "DisplayIcon" (only when the icon names the main program).
// Comparable form; empty values give nothing.
std::vector<std::u16string> RecordedInstallFolders(const UninstallFolderFacts& facts);

// True when own_folder is the product's install folder: one of the recorded
// folders when the entry records any, otherwise a folder that holds the main
// program. A drive root or an empty folder never is, and neither is a folder
// "holding" a main program that is the uninstaller's own name.
bool IsProductInstallFolder(const UninstallFolderFacts& facts);

}  // namespace installer

#endif  // APP_UNINSTALL_FOLDER_CHECK_H_
