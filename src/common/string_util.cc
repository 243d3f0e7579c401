#include "common/string_util.h"

#include "common/error.h"
#include "common/text.h"

namespace installer {

std::u16string StrDropRight(const std::u16string& s, int count) {
  const long long keep = static_cast<long long>(s.size()) - count;
  if (keep <= 0) return {};
  return s.substr(0, static_cast<size_t>(keep));
}

std::u16string StrReplaceAll(const std::u16string& s, const std::u16string& old_pattern,
                             const std::u16string& new_pattern, bool case_sensitive) {
  if (old_pattern.empty()) return s;
  // Upper-casing is per code unit, so positions in the folded copies are
  // positions in the originals.
  const std::u16string hay = case_sensitive ? s : UpperCase(s);
  const std::u16string needle = case_sensitive ? old_pattern : UpperCase(old_pattern);
  std::u16string out;
  size_t from = 0;
  for (size_t hit; (hit = hay.find(needle, from)) != std::u16string::npos;
       from = hit + needle.size()) {
    out.append(s, from, hit - from);
    out.append(new_pattern);
  }
  out.append(s, from, std::u16string::npos);
  return out;
}

std::u16string StrBetween(const std::u16string& s, const std::u16string& start_mark,
                          const std::u16string& end_mark) {
  if (!StrContains(start_mark, s) || !StrContains(end_mark, s)) return {};
  std::u16string rest = s.substr(s.find(start_mark) + start_mark.size());
  const size_t end = rest.find(end_mark);
  if (end != std::u16string::npos) rest.erase(end);
  return rest;
}

std::u16string StrLastChar(const std::u16string& s) {
  if (s.empty()) return {};
  return s.substr(s.size() - 1);
}

int StrLastPos(const std::u16string& sub, const std::u16string& s) {
  if (sub.empty() || s.empty()) return 0;
  const size_t hit = s.rfind(sub);
  return hit == std::u16string::npos ? 0 : static_cast<int>(hit) + 1;
}

void StrSplit(std::vector<std::u16string>& list, const std::u16string& s, char16_t separator) {
  if (s.empty()) return;
  list.clear();
  std::u16string rest = StrReplaceAll(s, u"*", u"", true);
  for (size_t at; (at = rest.find(separator)) != std::u16string::npos;) {
    list.push_back(rest.substr(0, at));
    rest.erase(0, at + 1);
  }
  list.push_back(rest);
}

bool StrContains(const std::u16string& sub, const std::u16string& s) {
  return !sub.empty() && s.find(sub) != std::u16string::npos;
}

void RaiseError(const std::u16string& msg) {
  throw Exception(msg);
}

}  // namespace installer
