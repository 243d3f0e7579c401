#include "app/install_progress.h"

#include <cstdint>

#include "gtest/gtest.h"

namespace installer {
namespace {

TEST(InstallProgressTest, DownloadWithKnownLength) {
  struct Case {
    int64_t received, announced;
    int bar;
  } const cases[] = {
      {0, 1000, 10},
      {500, 1000, 45},  // half done
      {1000, 1000, 80},
      {999, 1000, 79},   // 99 % -> 10 + 69.3
      {10, 1000, 10},    // 1 % -> 10 + 0.7
      {2000, 1000, 80},  // more than announced stays at the end
      {-5, 1000, 10},
      // Beyond 32 bits: the full length counts, not its low half.
      {int64_t{3} << 31, int64_t{3} << 32, 45},
      {int64_t{1} << 40, int64_t{1} << 40, 80},
      // Low half negative (2^31 + 100 bytes): still a known length.
      {(int64_t{1} << 31) + 100, (int64_t{1} << 31) + 100, 80},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DownloadProgress(c.received, c.announced), c.bar)
        << c.received << " of " << c.announced;
  }
}

TEST(InstallProgressTest, DownloadWithUnknownLengthMovesButNeverEnds) {
  EXPECT_EQ(DownloadProgress(0, 0), 10);
  int last = DownloadProgress(0, 0);
  for (int64_t received = 1 << 20; received < (int64_t{1} << 42); received *= 4) {
    const int bar = DownloadProgress(received, 0);
    EXPECT_GE(bar, last) << received;
    EXPECT_LT(bar, 80) << received;
    last = bar;
  }
  EXPECT_GT(DownloadProgress(64 << 20, 0), 10);
  EXPECT_EQ(DownloadProgress(int64_t{1} << 62, -1), 79);
}

TEST(InstallProgressTest, LowHalfOfLength) {
  EXPECT_EQ(LowHalfOfLength(1234), 1234);
  EXPECT_EQ(LowHalfOfLength(0), 0);
  EXPECT_EQ(LowHalfOfLength(int64_t{1} << 32), 0);
  EXPECT_EQ(LowHalfOfLength((int64_t{1} << 32) + 7), 7);
  EXPECT_EQ(LowHalfOfLength(int64_t{1} << 31), INT32_MIN);
}

TEST(InstallProgressTest, Extract) {
  const struct {
    int percent, bar;
  } cases[] = {{0, 80}, {1, 80}, {7, 81}, {50, 87}, {99, 94}, {100, 95}, {-3, 80}, {140, 95}};
  for (const auto& c : cases)
    EXPECT_EQ(ExtractProgress(c.percent), c.bar) << c.percent;
}

TEST(InstallProgressTest, FinishCodes) {
  const struct {
    int64_t code;
    bool usable;
  } cases[] = {{200, true},  {0, true},   {300, true}, {301, false},
               {404, false}, {-1, false}, {-2, false}};
  for (const auto& c : cases)
    EXPECT_EQ(IsDownloadFinishUsable(c.code), c.usable) << c.code;
}

}  // namespace
}  // namespace installer
