// The languages a form can be shown in, with the resource code and the form
// font of each.
#ifndef UI_LANGUAGE_H_
#define UI_LANGUAGE_H_

#include <string>

namespace installer {

enum class TLanguage {
  Lang_EN,
  Lang_FR,
  Lang_GE,
  Lang_JA,
  Lang_KO,
  Lang_RU,
  Lang_SP,
  Lang_TU,
  Lang_CH,
  Lang_HK,
};

// Names the language's text resource ("EN", "FR", ...).
std::u16string LangCode(TLanguage lang);
// The form font of the language; the size is in points.
std::u16string LangFontName(TLanguage lang);
int LangFontSize(TLanguage lang);

}  // namespace installer

#endif  // UI_LANGUAGE_H_
