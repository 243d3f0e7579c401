// Turns an entry name into the path it will have under the destination folder,
// refusing every name that could reach anything else: absolute and UNC paths,
// drive letters, parent references, alternate data streams, device names.
#ifndef TRANSFER_SAFE_PATH_H_
#define TRANSFER_SAFE_PATH_H_

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace installer {

// The name's folder and file components, in order, with both '/' and '\'
// taken as separators; nothing when the name is unsafe or names nothing.
std::optional<std::vector<std::u16string>> SafeRelativePath(std::u16string_view name);

// destination + separator + components joined with the platform separator.
std::u16string JoinUnder(const std::u16string& destination,
                         const std::vector<std::u16string>& components,
                         size_t count);

}  // namespace installer

#endif  // TRANSFER_SAFE_PATH_H_
