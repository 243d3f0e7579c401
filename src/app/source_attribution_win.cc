#include <windows.h>

#include "app/source_attribution.h"
#include "winsys/reg_key.h"

namespace installer {

namespace {

std::u16string ProductKey(const std::u16string& soft_id) {
  return u"SOFTWARE\\" + soft_id;
}

}  // namespace

void SaveSourceToReg(const std::u16string& SoftId,
                     const std::u16string& Source,
                     const std::u16string& KeywordID) {
  RegWriteString(HKEY_CURRENT_USER, ProductKey(SoftId), u"source", Source);
  if (!KeywordID.empty()) {
    RegWriteString(HKEY_CURRENT_USER, ProductKey(SoftId), u"kid", KeywordID);
  }
}

std::u16string ReadSourceFromReg(const std::u16string& SoftId) {
  return RegReadString(HKEY_CURRENT_USER, ProductKey(SoftId), u"source");
}

}  // namespace installer
