#include "ui/strip_frames.h"

#include <gtest/gtest.h>

#include <string>

namespace installer {
namespace {

// A strip whose pixel (x, y) has the colour (x, y, 7) and alpha 100 + x.
RgbaImage NumberedStrip(int width, int height, bool has_alpha) {
  RgbaImage strip = MakeRgbaImage(width, height);
  strip.has_alpha = has_alpha;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      uint8_t* p = strip.at(x, y);
      p[0] = uint8_t(x);
      p[1] = uint8_t(y);
      p[2] = 7;
      p[3] = uint8_t(100 + x);
    }
  }
  return strip;
}

TEST(SplitStripTest, CutsEqualFramesAndDropsTheRemainingColumns) {
  struct Case {
    int strip_width;
    int count;
    int frame_width;
  };
  for (const Case& c :
       {Case{160, 4, 40}, Case{161, 4, 40}, Case{163, 4, 40}, Case{300, 3, 100}, Case{40, 1, 40}}) {
    SCOPED_TRACE(testing::Message() << c.strip_width << " / " << c.count);
    const RgbaImage strip = NumberedStrip(c.strip_width, 28, true);
    const auto frames = SplitStrip(strip, c.count, true);
    ASSERT_EQ(frames.size(), size_t(c.count));
    for (int i = 0; i < c.count; ++i) {
      const RgbaImage& frame = frames[i];
      ASSERT_EQ(frame.width, c.frame_width);
      ASSERT_EQ(frame.height, 28);
      // First and last column of each frame come from the right strip columns.
      for (int x : {0, c.frame_width - 1}) {
        const uint8_t* p = frame.at(x, 27);
        EXPECT_EQ(p[0], uint8_t(i * c.frame_width + x));
        EXPECT_EQ(p[1], 27);
        EXPECT_EQ(p[2], 7);
        EXPECT_EQ(p[3], uint8_t(100 + i * c.frame_width + x));
      }
    }
  }
}

TEST(SplitStripTest, AlphaIsCopiedOnlyWhenAskedAndPresent) {
  struct Case {
    bool copy_alpha;
    bool strip_has_alpha;
    bool expect_copied;
  };
  for (const Case& c : {Case{true, true, true}, Case{false, true, false}, Case{true, false, false},
                        Case{false, false, false}}) {
    SCOPED_TRACE(testing::Message() << c.copy_alpha << c.strip_has_alpha);
    const auto frames = SplitStrip(NumberedStrip(8, 2, c.strip_has_alpha), 2, c.copy_alpha);
    ASSERT_EQ(frames.size(), 2u);
    // Colour always comes across; without alpha the frame must still show.
    EXPECT_EQ(frames[1].at(1, 1)[0], 5);
    EXPECT_EQ(frames[1].at(1, 1)[3], c.expect_copied ? 105 : 255);
    EXPECT_TRUE(frames[1].has_alpha);
  }
}

TEST(SplitStripTest, EmptyStripOrNoCountGivesNothing) {
  EXPECT_TRUE(SplitStrip(RgbaImage{}, 4, true).empty());
  EXPECT_TRUE(SplitStrip(NumberedStrip(10, 10, true), 0, true).empty());
}

TEST(AlphaRuleTest, TheTwoButtonsReadTheSettingDifferently) {
  struct Case {
    TAlphaType alpha;
    int colour_type;
    bool img_btn;
    bool text_btn;
  };
  const Case cases[] = {
      {TAlphaType::atAlpha, 2, true, true},     {TAlphaType::atAlpha, 6, true, true},
      {TAlphaType::atAuto, 6, true, false},     {TAlphaType::atAuto, 4, true, false},
      {TAlphaType::atAuto, 3, true, false},     {TAlphaType::atAuto, 2, false, false},
      {TAlphaType::atAuto, 0, false, false},    {TAlphaType::atNoAlpha, 6, false, true},
      {TAlphaType::atNoAlpha, 3, false, true},  {TAlphaType::atNoAlpha, 4, false, true},
      {TAlphaType::atNoAlpha, 2, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.alpha) << " type " << c.colour_type);
    EXPECT_EQ(ImgBtnCopiesAlpha(c.alpha, c.colour_type), c.img_btn);
    EXPECT_EQ(TextButtonCopiesAlpha(c.alpha, c.colour_type), c.text_btn);
  }
}

TEST(PngColourTypeTest, ReadsTheHeaderByte) {
  std::string png("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0\x28\0\0\0\x1c\x08\x06", 26);
  EXPECT_EQ(PngColourType(png), 6);
  png[25] = 3;
  EXPECT_EQ(PngColourType(png), 3);
  EXPECT_EQ(PngColourType("GIF89a"), -1);
  EXPECT_EQ(PngColourType(png.substr(0, 20)), -1);
}

}  // namespace
}  // namespace installer
