#include "app/drive_space.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "common/text.h"
#include "gtest/gtest.h"

namespace installer {
namespace {

TEST(DriveSpaceTest, DrivePart) {
  const struct {
    std::u16string path, drive;
  } cases[] = {
      {u"C:\\Program Files\\Demo", u"C:"},
      {u"d:\\x", u"d:"},
      {u"E:", u"E:"},
      {u"\\\\server\\share\\apps\\Demo", u"\\\\server\\share"},
      {u"//server/share", u"//server/share"},
      {u"\\\\server", u""},
      {u"\\\\server\\", u""},
      {u"Demo\\sub", u""},
      {u"", u""},
      {u"1:\\x", u""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(DrivePart(c.path), c.drive) << Utf16ToUtf8(c.path);
}

// Free space per drive; drives not listed fail their query.
struct FakeDrives {
  std::map<std::u16string, int32_t> free_mb;
  std::vector<std::u16string> asked;
  FreeSpaceQuery Query() {
    return [this](const std::u16string& root, int32_t* mb) {
      asked.push_back(root);
      auto it = free_mb.find(root);
      *mb = 0;
      if (it == free_mb.end())
        return false;
      *mb = it->second;
      return true;
    };
  }
};

TEST(DriveSpaceTest, FirstDriveAboveTheLimitInLetterOrder) {
  const struct {
    std::map<std::u16string, int32_t> drives;
    std::u16string chosen;
  } cases[] = {
      {{{u"C:", 180}}, u"C:"},  // the current drive itself may be chosen
      {{{u"C:", 150}, {u"D:", 151}}, u"D:"},
      {{{u"C:", 10}, {u"Z:", 100000}, {u"F:", 500}}, u"F:"},
      {{{u"C:", 150}, {u"D:", 0}}, u""},
      {{}, u""},
      {{{u"A:", 9000}, {u"B:", 9000}}, u""},  // floppy letters are never asked
  };
  for (const auto& c : cases) {
    FakeDrives drives{c.drives, {}};
    EXPECT_EQ(FindDriveWithSpace(drives.Query()), c.chosen);
  }
}

TEST(DriveSpaceTest, AsksEveryLetterFromCToZWhenNoneFits) {
  FakeDrives drives;
  EXPECT_EQ(FindDriveWithSpace(drives.Query()), u"");
  ASSERT_EQ(drives.asked.size(), 24u);
  EXPECT_EQ(drives.asked.front(), u"C:");
  EXPECT_EQ(drives.asked.back(), u"Z:");
}

}  // namespace
}  // namespace installer
