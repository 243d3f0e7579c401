#include "app/drive_space.h"

namespace installer {
namespace {

bool IsSlash(char16_t c) {
  return c == u'\\' || c == u'/';
}

bool IsAsciiLetter(char16_t c) {
  return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

}  // namespace

std::u16string DrivePart(const std::u16string& path) {
  if (path.size() >= 2 && IsAsciiLetter(path[0]) && path[1] == u':')
    return path.substr(0, 2);
  if (path.size() >= 3 && IsSlash(path[0]) && IsSlash(path[1]) && !IsSlash(path[2])) {
    // \\server\share: up to the slash that ends the share name.
    size_t server_end = 2;
    while (server_end < path.size() && !IsSlash(path[server_end]))
      ++server_end;
    if (server_end + 1 >= path.size())
      return std::u16string();  // a server without a share has no free space
    size_t share_end = server_end + 1;
    while (share_end < path.size() && !IsSlash(path[share_end]))
      ++share_end;
    return path.substr(0, share_end);
  }
  return std::u16string();
}

std::u16string FindDriveWithSpace(const FreeSpaceQuery& query) {
  for (char16_t letter = u'C'; letter <= u'Z'; ++letter) {
    const std::u16string root{letter, u':'};
    int32_t free_mb = 0;
    if (query(root, &free_mb) && free_mb > kFallbackDriveMinFreeMB)
      return root;
  }
  return std::u16string();
}

}  // namespace installer
