#include "app/main_window_rules.h"

#include <string>

#include "common/string_util.h"
#include "server/http_query.h"

namespace installer {

bool IsUninstallExeName(const std::u16string& exe_file_name) {
  return exe_file_name == kUninstallExeName;
}

bool IsAutoInstallToken(const std::u16string& first_argument, const std::u16string& token) {
  return !token.empty() && first_argument == token;
}

std::u16string DefaultInstallDir(const std::u16string& local_app_data,
                                 const std::u16string& program_dir_name) {
  return local_app_data + u"\\" + program_dir_name;
}

std::u16string InstallDirForChosenFolder(const std::u16string& folder,
                                         const std::u16string& program_dir_name) {
  if (StrLastChar(folder) != u"\\")
    return folder + u"\\" + program_dir_name;
  return folder + program_dir_name;
}

std::u16string FinishPageAddress(const std::u16string& address_template,
                                 const std::u16string& version,
                                 const std::u16string& from_source) {
  // The version comes from the server and the source from the file name:
  // escaped, neither can add parameters or change the address's other parts.
  const std::u16string with_version = StrReplaceAll(
      address_template, u"[Version]", PercentEncode(version), /*case_sensitive=*/false);
  return StrReplaceAll(with_version, u"[from]", PercentEncode(from_source),
                       /*case_sensitive=*/false);
}

std::u16string PercentText(int percent) {
  std::u16string text;
  for (char c : std::to_string(percent))
    text += static_cast<char16_t>(c);
  return text + u"%";
}

std::u16string MainProgProcessName(const std::u16string& main_prog) {
  const size_t separator = main_prog.find_last_of(u"\\/");
  return separator == std::u16string::npos ? main_prog : main_prog.substr(separator + 1);
}

std::u16string KeywordForNamedProduct(const std::u16string& soft_id,
                                      const NamedProduct* products,
                                      int count) {
  for (int i = 0; i < count; ++i) {
    if (!products[i].soft_id.empty() && products[i].soft_id == soft_id)
      return products[i].keyword;
  }
  return std::u16string();
}

}  // namespace installer
