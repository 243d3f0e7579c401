// Where an installation came from. A download page hands out copies of the
// installer saved under per-partner, per-campaign file names such as
// "tool-k4711_partnerA.exe": the text after the last "_" names the
// distribution source and the text after "-k" the keyword identifier. The
// installer records them under the product key HKCU\SOFTWARE\<SoftId> so that
// the uninstaller, a copy under another name, reports the same source.
#ifndef APP_SOURCE_ATTRIBUTION_H_
#define APP_SOURCE_ATTRIBUTION_H_

#include <string>

namespace installer {

// The source meaning "no source could be found".
inline constexpr char16_t kNoSource[] = u"none";

// Source and keyword identifier from the executable's file name (its last path
// component). Without any "_" the source is "none". The browser's duplicate
// marks "(1)".."(5)" and "[1]".."[5]" and a final ".exe" are dropped from the
// source; a source with characters outside 0x2D..0x80 becomes "none".
void GetSourceFromExeName(const std::u16string& exe_name,
                          std::u16string& Source,
                          std::u16string& KeywordID);

// True when every character lies in 0x2D..0x80 ('-', '.', '/', digits,
// letters, the ASCII punctuation above '9'); the empty text is valid.
bool IsValidSourceText(const std::u16string& S);

// The part of the file name before the first "_T" when the name holds both
// "_T" and `keyword` (case-sensitive; an empty keyword never matches), else
// empty: "Photo Tool_Tkw12.exe" with "kw" gives "Photo Tool".
std::u16string DynamicNameFromExeName(const std::u16string& exe_name,
                                      const std::u16string& keyword);

#ifdef _WIN32
// Writes "source" and, when not empty, "kid" under HKCU\SOFTWARE\<SoftId>
// (created when missing). Registry errors throw installer::Exception.
void SaveSourceToReg(const std::u16string& SoftId,
                     const std::u16string& Source,
                     const std::u16string& KeywordID);

// The "source" value of HKCU\SOFTWARE\<SoftId>; empty when missing. The key is
// created when missing. A value that is not text throws.
std::u16string ReadSourceFromReg(const std::u16string& SoftId);
#endif

}  // namespace installer

#endif  // APP_SOURCE_ATTRIBUTION_H_
