#include "winsys/file_association.h"

#include "common/error.h"
#include "winsys/reg_key.h"
#include "winsys/shell_notify.h"

namespace installer {
namespace {

constexpr char16_t kFileExtsKey[] =
    u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\FileExts\\";

// Without a verb the association would name the product but open nothing. A
// failure here must not keep the user's choice from being recorded.
void WriteOpenCommand(RegKey& prog_id_key, const std::u16string& exe_path) {
  try {
    if (prog_id_key.OpenKey(u"shell\\open\\command", true))
      prog_id_key.WriteString(u"", OpenCommandFor(exe_path));
  } catch (const Exception&) {
  }
}

// Returns whether the user's choice for the extension changed.
bool WriteAssociation(const std::u16string& ext,
                      const std::u16string& prog_id,
                      const std::u16string& description,
                      const std::u16string& exe_path) {
  RegKey reg;
  reg.SetRootKey(HKEY_CLASSES_ROOT);
  if (!reg.OpenKey(ext, true))
    return false;
  reg.WriteString(u"", prog_id);
  reg.CloseKey();

  if (!reg.OpenKey(prog_id, true))
    return false;
  reg.WriteString(u"", description);
  WriteOpenCommand(reg, exe_path);

  reg.SetRootKey(HKEY_CURRENT_USER);
  if (!reg.OpenKey(kFileExtsKey + ext, true))
    return false;
  // Windows 8 and later protect UserChoice against writes; the open then
  // fails, FileExts\<ext> stays open and takes the value instead.
  reg.OpenKey(u"UserChoice", true);
  if (reg.ReadString(u"Progid") == prog_id)
    return false;
  reg.WriteString(u"Progid", prog_id);
  return true;
}

}  // namespace

std::u16string OpenCommandFor(const std::u16string& exe_path) {
  return u"\"" + exe_path + u"\" \"%1\"";
}

void RegisterFileAssociation(const std::u16string& ext,
                             const std::u16string& prog_id,
                             const std::u16string& description,
                             const std::u16string& exe_path) {
  bool changed = false;
  try {
    changed = WriteAssociation(ext, prog_id, description, exe_path);
  } catch (const Exception&) {
    // A registry error ends the registration quietly.
  }
  if (changed)
    NotifyAssocChanged();
}

}  // namespace installer
