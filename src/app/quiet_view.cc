#include "app/quiet_view.h"

namespace installer {

bool IsQuietArgument(const std::u16string& argument) {
  const std::u16string expected(kQuietArgument);
  if (argument.size() != expected.size())
    return false;
  for (size_t i = 0; i < argument.size(); ++i) {
    char16_t c = argument[i];
    if (c >= u'A' && c <= u'Z')
      c = static_cast<char16_t>(c - u'A' + u'a');
    if (c != expected[i])
      return false;
  }
  return true;
}

QuietRequest ReadQuietRequest(const std::vector<std::u16string>& arguments) {
  QuietRequest request;
  for (const std::u16string& argument : arguments)
    request.quiet = request.quiet || IsQuietArgument(argument);
  request.auto_install = !arguments.empty() && IsQuietArgument(arguments.front());
  return request;
}

}  // namespace installer
