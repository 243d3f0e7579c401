// The text and path rules of the main window and its start-up, kept free of
// Windows so that every build tests them.
#ifndef APP_MAIN_WINDOW_RULES_H_
#define APP_MAIN_WINDOW_RULES_H_

#include <string>

namespace installer {

// The file name the uninstall entry starts the program under. Compared
// exactly: "Unin.exe" installs.
inline constexpr char16_t kUninstallExeName[] = u"unin.exe";
// The first argument that installs without showing the window.
inline constexpr char16_t kAutoStartArgument[] = u"astart";

bool IsUninstallExeName(const std::u16string& exe_file_name);

// The first argument is the hidden automatic-install token. A build without a
// token never matches, not even an empty argument.
bool IsAutoInstallToken(const std::u16string& first_argument, const std::u16string& token);

// The proposed install folder: the local application-data folder (no
// trailing backslash) and the product's folder name.
std::u16string DefaultInstallDir(const std::u16string& local_app_data,
                                 const std::u16string& program_dir_name);

// The path box after the folder picker confirmed `folder`: a drive root such
// as "D:\" already ends in a backslash and gets none added.
std::u16string InstallDirForChosenFolder(const std::u16string& folder,
                                         const std::u16string& program_dir_name);

// The web page opened by the finish button: every "[Version]", then every
// "[from]", replaced without regard to case by the value percent-encoded as
// UTF-8 (letters, digits and "-._~" stay as they are).
std::u16string FinishPageAddress(const std::u16string& address_template,
                                 const std::u16string& version,
                                 const std::u16string& from_source);

// The progress label for a bar value.
std::u16string PercentText(int percent);

// The process name that running copies of the product go by: the last
// component of MainProg, which may name folders below the install folder.
std::u16string MainProgProcessName(const std::u16string& main_prog);

// Which of the product identifiers that take a display name from the file
// name `soft_id` is, by exact comparison; the keyword that goes with it, or
// empty text for every other product. Empty identifiers never match.
struct NamedProduct {
  std::u16string soft_id;
  std::u16string keyword;
};
std::u16string KeywordForNamedProduct(const std::u16string& soft_id,
                                      const NamedProduct* products,
                                      int count);

}  // namespace installer

#endif  // APP_MAIN_WINDOW_RULES_H_
