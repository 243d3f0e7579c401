// Small helpers on UTF-16 text used to pick apart file names, expand
// placeholders and split lists. Positions are 1-based (0 = not found); searches
// take the sub-text first and are ordinal and case-sensitive unless stated.
#ifndef COMMON_STRING_UTIL_H_
#define COMMON_STRING_UTIL_H_

#include <string>
#include <vector>

namespace installer {

// The first Length(s) - count characters; empty when that is zero or less.
std::u16string StrDropRight(const std::u16string& s, int count);

// Every non-overlapping occurrence of old_pattern replaced, left to right.
// Without case sensitivity both texts are compared upper-cased (locale-aware);
// the untouched parts keep their case.
std::u16string StrReplaceAll(const std::u16string& s, const std::u16string& old_pattern,
                             const std::u16string& new_pattern, bool case_sensitive);

// The text after the first start_mark up to the first end_mark after it. Empty
// when either mark is missing from the whole text; everything after start_mark
// when end_mark occurs only before it.
std::u16string StrBetween(const std::u16string& s, const std::u16string& start_mark,
                          const std::u16string& end_mark);

// The last character as a one-character text; empty for an empty text.
std::u16string StrLastChar(const std::u16string& s);

// Start of the last (possibly overlapping) occurrence of sub in s, or 0.
int StrLastPos(const std::u16string& sub, const std::u16string& s);

// Splits s at separator after removing every '*'. Empty items are kept. An
// empty s leaves the list untouched.
void StrSplit(std::vector<std::u16string>& list, const std::u16string& s, char16_t separator);

// True when sub is not empty and occurs in s.
bool StrContains(const std::u16string& sub, const std::u16string& s);

// Throws installer::Exception carrying msg.
[[noreturn]] void RaiseError(const std::u16string& msg);

}  // namespace installer

#endif  // COMMON_STRING_UTIL_H_
