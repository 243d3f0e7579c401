#include "winsys/url_protocol.h"

#include "winsys/file_association.h"
#include "winsys/reg_key.h"
#include "winsys/shell_notify.h"

namespace installer {

void RegisterUrlProtocol(const std::u16string& root_key_name,
                         const std::u16string& protocol_name,
                         const std::u16string& exe_path) {
  bool changed = false;
  {
    RegKey reg(KEY_ALL_ACCESS | KEY_WOW64_64KEY);
    reg.SetRootKey(HKEY_CLASSES_ROOT);
    if (!reg.OpenKey(root_key_name, true))
      return;
    reg.WriteString(u"", protocol_name);
    reg.WriteString(u"URL Protocol", exe_path);

    const std::u16string command = OpenCommandFor(exe_path);
    if (!reg.OpenKey(u"shell\\open\\command", true))
      return;
    if (reg.ReadString(u"") != command) {
      reg.WriteString(u"", command);
      changed = true;
    }
  }
  if (changed)
    NotifyAssocChanged();
}

}  // namespace installer
