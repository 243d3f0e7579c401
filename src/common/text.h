// Conversions between the system's UTF-16 text and the byte encodings it meets:
// UTF-8 (configuration, server replies), the ANSI code page (batch files,
// deciphered constants) and the OEM code page (legacy ZIP entry names).
#ifndef COMMON_TEXT_H_
#define COMMON_TEXT_H_

#include <string>
#include <string_view>

namespace installer {

// Invalid UTF-8 sequences and lone surrogates become U+FFFD.
std::u16string Utf8ToUtf16(std::string_view utf8);
std::string Utf16ToUtf8(std::u16string_view text);

// On Windows these use CP_ACP / CP_OEMCP. The Linux build, which only runs tests
// and tools, uses fixed code pages: ISO-8859-1 as "ANSI" and IBM437 as "OEM".
// Characters the code page cannot hold become '?'.
std::u16string AnsiToUtf16(std::string_view bytes);
std::string Utf16ToAnsi(std::u16string_view text);
std::u16string OemToUtf16(std::string_view bytes);
// True when every character survives a round trip through the ANSI code page.
bool FitsAnsiCodePage(std::u16string_view text);

// Upper-cases with the platform's locale-aware rules (CharUpperBuffW on Windows).
std::u16string UpperCase(std::u16string_view text);
// Upper-cases ASCII letters only; other characters stay as they are.
std::u16string AsciiUpperCase(std::u16string_view text);

// Shorthand for literals and test data written in ASCII.
std::u16string Ascii(std::string_view ascii);

}  // namespace installer

#endif  // COMMON_TEXT_H_
