#include "winsys/autorun.h"

#include "common/error.h"
#include "winsys/reg_key.h"

namespace installer {

void SetAutoRun(const std::u16string& value_name, bool enable, const std::u16string& exe_path) {
  try {
    RegKey reg;
    reg.SetRootKey(HKEY_CURRENT_USER);
    reg.OpenKey(u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run", true);
    if (enable) {
      const std::u16string command = u"\"" + exe_path + u"\"";
      if (reg.ReadString(value_name) != command)
        reg.WriteString(value_name, command);
    } else if (reg.ValueExists(value_name)) {
      reg.DeleteValue(value_name);
    }
  } catch (const Exception&) {
    // Autostart is a convenience; the install goes on without it.
  }
}

}  // namespace installer
