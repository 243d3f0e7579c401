#include "transfer/safe_path.h"

#include "transfer/file_sink.h"

namespace installer {

namespace {

char16_t AsciiLower(char16_t c) {
  return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

bool EqualsIgnoringCase(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size())
    return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (AsciiLower(a[i]) != AsciiLower(b[i]))
      return false;
  }
  return true;
}

// Windows opens the device, not a file, for these names whatever extension
// follows ("nul.txt") and whatever trailing blanks.
bool IsDeviceName(std::u16string_view segment) {
  std::u16string_view base = segment.substr(0, segment.find(u'.'));
  while (!base.empty() && base.back() == u' ')
    base.remove_suffix(1);
  static constexpr std::u16string_view kDevices[] = {u"con",    u"prn",     u"aux",   u"nul",
                                                     u"conin$", u"conout$", u"clock$"};
  for (std::u16string_view device : kDevices) {
    if (EqualsIgnoringCase(base, device))
      return true;
  }
  if (base.size() == 4 && (EqualsIgnoringCase(base.substr(0, 3), u"com") ||
                           EqualsIgnoringCase(base.substr(0, 3), u"lpt"))) {
    const char16_t digit = base[3];
    // Superscript one to three count as digits too.
    return (digit >= u'0' && digit <= u'9') || digit == 0x00B9 || digit == 0x00B2 ||
           digit == 0x00B3;
  }
  return false;
}

bool IsSafeSegment(std::u16string_view segment) {
  for (char16_t c : segment) {
    if (c < 0x20 || c == u':' || c == u'*' || c == u'?' || c == u'"' || c == u'<' || c == u'>' ||
        c == u'|') {
      return false;
    }
  }
  // Windows drops trailing dots and blanks, so ". ." or "..." would act as a
  // parent or current folder reference.
  std::u16string_view trimmed = segment;
  while (!trimmed.empty() && (trimmed.back() == u'.' || trimmed.back() == u' ')) {
    trimmed.remove_suffix(1);
  }
  if (trimmed.empty())
    return false;
  return !IsDeviceName(segment);
}

}  // namespace

std::optional<std::vector<std::u16string>> SafeRelativePath(std::u16string_view name) {
  if (name.empty() || name[0] == u'/' || name[0] == u'\\')
    return std::nullopt;
  std::vector<std::u16string> components;
  size_t start = 0;
  while (start <= name.size()) {
    size_t end = name.find_first_of(u"/\\", start);
    if (end == std::u16string_view::npos)
      end = name.size();
    const std::u16string_view segment = name.substr(start, end - start);
    start = end + 1;
    if (segment.empty() || segment == u".")
      continue;
    if (!IsSafeSegment(segment))
      return std::nullopt;
    components.emplace_back(segment);
  }
  if (components.empty())
    return std::nullopt;
  return components;
}

std::u16string JoinUnder(const std::u16string& destination,
                         const std::vector<std::u16string>& components,
                         size_t count) {
  std::u16string path = destination;
  while (path.size() > 1 && (path.back() == u'/' || path.back() == u'\\'))
    path.pop_back();
  for (size_t i = 0; i < count && i < components.size(); ++i) {
    path += kPathSeparator;
    path += components[i];
  }
  return path;
}

}  // namespace installer
