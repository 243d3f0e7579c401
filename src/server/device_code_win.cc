#include "server/device_code.h"

#include <objbase.h>
#include <windows.h>

#include "common/error.h"
#include "common/wide.h"
#include "winsys/reg_key.h"

namespace installer {

namespace {

constexpr char16_t kSharedKey[] = u"SOFTWARE\\velmora";
constexpr char16_t kGuidValue[] = u"guid";

}  // namespace

std::u16string NewGUIDCode() {
  GUID guid = {};
  if (FAILED(::CoCreateGuid(&guid)))
    return std::u16string();
  wchar_t text[40] = {};
  // "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", upper case.
  if (::StringFromGUID2(guid, text, ARRAYSIZE(text)) == 0)
    return std::u16string();
  return DeviceCodeFromGuidText(FromW(text));
}

std::u16string getGlobalGUID(const std::u16string& soft_id) {
  std::u16string code = RegReadString64(HKEY_CURRENT_USER, kSharedKey, kGuidValue);
  if (!code.empty())
    return code;
  // A product key with no identifier would be HKCU\SOFTWARE itself.
  if (!soft_id.empty()) {
    code = RegReadString64(HKEY_CURRENT_USER, u"SOFTWARE\\" + soft_id, kGuidValue);
    if (!code.empty())
      return code;
  }
  code = NewGUIDCode();
  try {
    RegWriteString(HKEY_CURRENT_USER, kSharedKey, kGuidValue, code);
  } catch (const Exception&) {
    // Unstored, the code still identifies this run; the next run makes another.
  }
  return code;
}

}  // namespace installer
