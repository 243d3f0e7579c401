#include "ui/language.h"

namespace installer {
namespace {

struct LanguageEntry {
  const char16_t* code;
  const char16_t* font_name;
  int font_size;
};

// Indexed by TLanguage.
constexpr LanguageEntry kLanguages[] = {
    {u"EN", u"Tahoma", 9}, {u"FR", u"Tahoma", 9},
    {u"GE", u"Tahoma", 9}, {u"JA", u"MS Mincho", 9},
    {u"KO", u"Tahoma", 8}, {u"RU", u"Arial Narrow", 9},
    {u"SP", u"Tahoma", 9}, {u"TU", u"Tahoma", 9},
    {u"CH", u"Tahoma", 9}, {u"HK", u"\u65b0\u7d30\u660e\u9ad4", 9},
};

const LanguageEntry& Entry(TLanguage lang) {
  return kLanguages[static_cast<int>(lang)];
}

}  // namespace

std::u16string LangCode(TLanguage lang) {
  return Entry(lang).code;
}
std::u16string LangFontName(TLanguage lang) {
  return Entry(lang).font_name;
}
int LangFontSize(TLanguage lang) {
  return Entry(lang).font_size;
}

}  // namespace installer
