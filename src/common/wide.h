// The one place where the system's UTF-16 text meets the Win32 wchar_t API.
// wchar_t is 16 bits on Windows, so the conversion is a reinterpretation.
#ifndef COMMON_WIDE_H_
#define COMMON_WIDE_H_

#include <string>

#ifdef _WIN32
static_assert(sizeof(wchar_t) == 2, "UTF-16 wchar_t expected");

namespace installer {

inline const wchar_t* W(const std::u16string& text) {
  return reinterpret_cast<const wchar_t*>(text.c_str());
}
inline wchar_t* W(std::u16string& text) {
  return reinterpret_cast<wchar_t*>(text.data());
}
inline std::u16string FromW(const wchar_t* text) {
  return text ? std::u16string(reinterpret_cast<const char16_t*>(text)) : std::u16string();
}
inline std::u16string FromW(const wchar_t* text, size_t size) {
  return std::u16string(reinterpret_cast<const char16_t*>(text), size);
}
}  // namespace installer

#endif  // _WIN32

#endif  // COMMON_WIDE_H_
