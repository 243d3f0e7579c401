#include "app/uninstall_folder_check.h"

#include <vector>

namespace installer {
namespace {

constexpr char16_t kUninstallerName[] = u"UNIN.EXE";

char16_t AsciiUpper(char16_t c) {
  return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - u'a' + u'A') : c;
}

// The path a stored value names: the text inside the first pair of quotes
// when it starts with one, else the value with blanks trimmed.
std::u16string StoredPath(const std::u16string& value) {
  const size_t start = value.find_first_not_of(u' ');
  if (start == std::u16string::npos)
    return std::u16string();
  if (value[start] == u'"') {
    const size_t end = value.find(u'"', start + 1);
    return value.substr(start + 1, end == std::u16string::npos ? end : end - start - 1);
  }
  const size_t end = value.find_last_not_of(u' ');
  return value.substr(start, end - start + 1);
}

std::vector<std::u16string> Components(const std::u16string& path) {
  std::vector<std::u16string> parts;
  std::u16string part;
  for (char16_t c : path) {
    if (c == u'\\' || c == u'/') {
      parts.push_back(part);
      part.clear();
    } else {
      part += AsciiUpper(c);
    }
  }
  parts.push_back(part);
  return parts;
}

// The folder part of a comparable path, empty when it has none.
std::u16string ParentFolder(const std::u16string& comparable) {
  const size_t slash = comparable.find_last_of(u'\\');
  return slash == std::u16string::npos ? std::u16string() : comparable.substr(0, slash);
}

bool EndsWith(const std::u16string& text, const std::u16string& tail) {
  return text.size() >= tail.size() &&
         text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

bool IsDriveRoot(const std::u16string& comparable) {
  return comparable.size() == 2 && comparable[1] == u':';
}

// "\\server\share" is a root too: nothing above it can be removed by name.
bool IsShareRoot(const std::u16string& comparable) {
  if (comparable.rfind(u"\\\\", 0) != 0)
    return false;
  const size_t server_end = comparable.find(u'\\', 2);
  return server_end == std::u16string::npos ||
         comparable.find(u'\\', server_end + 1) == std::u16string::npos;
}

}  // namespace

std::u16string ComparableFolder(const std::u16string& path) {
  std::u16string text;
  for (char16_t c : path) {
    if (c != u'"')
      text += c;
  }
  const bool unc = text.size() >= 2 && (text[0] == u'\\' || text[0] == u'/') &&
                   (text[1] == u'\\' || text[1] == u'/');
  std::vector<std::u16string> kept;
  for (const std::u16string& part : Components(text)) {
    if (part.empty() || part == u".")
      continue;
    if (part == u"..") {
      // Never above the drive or share: "C:\.." stays "C:".
      if (kept.size() > (unc ? 2u : 1u))
        kept.pop_back();
      continue;
    }
    kept.push_back(part);
  }
  std::u16string out = unc ? u"\\\\" : u"";
  for (size_t i = 0; i < kept.size(); ++i) {
    if (i > 0)
      out += u'\\';
    out += kept[i];
  }
  return out;
}

std::vector<std::u16string> RecordedInstallFolders(const UninstallFolderFacts& facts) {
  std::vector<std::u16string> folders;
  const std::u16string uninstaller = ComparableFolder(StoredPath(facts.uninstall_string));
  if (!uninstaller.empty()) {
    const std::u16string folder = ParentFolder(uninstaller);
    if (!folder.empty())
      folders.push_back(folder);
  }
  const std::u16string icon = ComparableFolder(StoredPath(facts.display_icon));
  const std::u16string main_prog = ComparableFolder(facts.main_prog_path + u"\\" + facts.main_prog);
  if (!icon.empty() && !facts.main_prog.empty() && EndsWith(icon, u"\\" + main_prog)) {
    const std::u16string folder = icon.substr(0, icon.size() - main_prog.size() - 1);
    if (!folder.empty())
      folders.push_back(folder);
  }
  return folders;
}

bool IsProductInstallFolder(const UninstallFolderFacts& facts) {
  const std::u16string own = ComparableFolder(facts.own_folder);
  if (own.empty() || IsDriveRoot(own) || IsShareRoot(own) || own == u"\\\\")
    return false;
  const std::vector<std::u16string> recorded = RecordedInstallFolders(facts);
  if (!recorded.empty()) {
    for (const std::u16string& folder : recorded) {
      if (folder == own)
        return true;
    }
    return false;
  }
  // Without a record only the product's own program vouches for the folder;
  // a main program named like the uninstaller would vouch for any copy.
  const std::vector<std::u16string> parts = Components(facts.main_prog);
  if (facts.main_prog.empty() || parts.back().empty() || parts.back() == kUninstallerName)
    return false;
  return facts.main_prog_present;
}

}  // namespace installer
