#include "app/source_attribution.h"

#include "common/string_util.h"
#include "common/text.h"

namespace installer {

namespace {

// Left behind by browsers that save a second copy of the same download.
constexpr const char16_t* kDuplicateMarks[] = {u"(1)", u"(2)", u"(3)", u"(4)", u"(5)",
                                               u"[1]", u"[2]", u"[3]", u"[4]", u"[5]"};

}  // namespace

void GetSourceFromExeName(const std::u16string& exe_name,
                          std::u16string& Source,
                          std::u16string& KeywordID) {
  Source.clear();
  KeywordID.clear();
  if (exe_name.find(u'_') == std::u16string::npos) {
    Source = kNoSource;
    return;
  }
  if (StrContains(u"-k", exe_name))
    KeywordID = StrBetween(exe_name, u"-k", u"_");

  std::u16string tail = exe_name.substr(StrLastPos(u"_", exe_name));
  if (tail.size() >= 4 && AsciiUpperCase(tail.substr(tail.size() - 4)) == u".EXE") {
    tail = StrDropRight(tail, 4);
  }
  for (const char16_t* mark : kDuplicateMarks) {
    tail = StrReplaceAll(tail, mark, u"", /*case_sensitive=*/false);
  }
  Source = IsValidSourceText(tail) ? tail : std::u16string(kNoSource);
}

bool IsValidSourceText(const std::u16string& S) {
  for (char16_t c : S) {
    if (c < 0x2D || c > 0x80)
      return false;
  }
  return true;
}

std::u16string DynamicNameFromExeName(const std::u16string& exe_name,
                                      const std::u16string& keyword) {
  const size_t mark = exe_name.find(u"_T");
  if (mark == std::u16string::npos || !StrContains(keyword, exe_name))
    return std::u16string();
  return exe_name.substr(0, mark);
}

}  // namespace installer
