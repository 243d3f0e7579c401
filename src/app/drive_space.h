// Choosing where the installation fits: the drive part of a target folder and
// the first drive with room when the chosen one has too little.
#ifndef APP_DRIVE_SPACE_H_
#define APP_DRIVE_SPACE_H_

#include <cstdint>
#include <functional>
#include <string>

namespace installer {

// Below this many MB free on the target's drive another drive is looked for.
inline constexpr int32_t kRequiredFreeMB = 200;
// A drive with more than this many MB free is good enough as the other drive.
inline constexpr int32_t kFallbackDriveMinFreeMB = 150;

// Reads the free space of a drive root such as "D:" in whole MB; false when it
// cannot be read.
using FreeSpaceQuery = std::function<bool(const std::u16string& root, int32_t* free_mb)>;

// The drive part of a path: "C:" for "C:\Program Files\x" (letter as written),
// "\\server\share" for a network path (either slash), empty text for a
// relative path.
std::u16string DrivePart(const std::u16string& path);

// The first of C: to Z:, in that order, whose query succeeds with more than
// 150 MB free; empty text when none does.
std::u16string FindDriveWithSpace(const FreeSpaceQuery& query);

}  // namespace installer

#endif  // APP_DRIVE_SPACE_H_
