#include "ui/dest_rect.h"

#include <gtest/gtest.h>

namespace installer {
namespace {

TEST(CalcDestRectTest, PlacesThePicture) {
  struct Case {
    const char* what;
    int w, h, cw, ch;
    bool stretch, proportional;
    TRect expected;
  };
  const Case cases[] = {
      {"same size", 100, 30, 100, 30, false, false, {0, 0, 100, 30}},
      {"large hover picture, cut off", 200, 50, 100, 30, false, false, {-50, -10, 150, 40}},
      {"large hover picture, proportional", 200, 50, 100, 30, false, true, {0, 2, 100, 27}},
      {"larger picture, stretch", 200, 50, 100, 30, true, false, {0, 0, 100, 30}},
      {"smaller picture, proportional only", 50, 10, 100, 30, false, true, {25, 10, 75, 20}},
      {"smaller picture, stretch proportional", 50, 10, 100, 30, true, true, {0, 5, 100, 25}},
      {"tall picture, stretch proportional", 10, 40, 100, 30, true, true, {46, 0, 53, 30}},
      {"wide, height capped", 40, 30, 100, 30, true, true, {30, 0, 70, 30}},
      {"tall, width capped", 30, 40, 20, 60, true, true, {0, 17, 20, 43}},
      {"empty picture, stretch", 0, 0, 100, 30, true, true, {0, 0, 100, 30}},
      {"odd difference rounds towards zero", 7, 7, 10, 10, false, false, {1, 1, 8, 8}},
      {"larger odd difference", 13, 13, 10, 10, false, false, {-1, -1, 12, 12}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const TRect r = CalcDestRect(c.w, c.h, c.cw, c.ch, c.stretch, c.proportional);
    EXPECT_EQ(r.left, c.expected.left);
    EXPECT_EQ(r.top, c.expected.top);
    EXPECT_EQ(r.right, c.expected.right);
    EXPECT_EQ(r.bottom, c.expected.bottom);
  }
}

TEST(PlaceCaptionTest, CentresButKeepsClearOfTheIcon) {
  struct Case {
    const char* what;
    int bw, bh, tw, th, icon;
    int left, top;
  };
  const Case cases[] = {
      {"centred", 100, 30, 40, 16, 0, 30, 7},
      {"wider than the button", 100, 30, 140, 16, 0, -20, 7},
      {"wide caption with a 16 px icon", 100, 30, 140, 16, 16, 32, 7},
      {"short caption clears the icon anyway", 100, 30, 80, 16, 16, 32, 7},
      {"centred caption already right of the icon", 200, 30, 40, 16, 16, 80, 7},
      {"taller than the button", 100, 10, 40, 15, 0, 30, -2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const CaptionPlacement p = PlaceCaption(c.bw, c.bh, c.tw, c.th, c.icon);
    EXPECT_EQ(p.left, c.left);
    EXPECT_EQ(p.top, c.top);
  }
}

TEST(SmallIconTopTest, CentredOnThePictureNeverAbove) {
  EXPECT_EQ(SmallIconTop(30, 16), 8);
  EXPECT_EQ(SmallIconTop(31, 16), 8);
  EXPECT_EQ(SmallIconTop(16, 16), 1);
  EXPECT_EQ(SmallIconTop(10, 16), 0);
  EXPECT_EQ(SmallIconTop(0, 16), 0);
}

}  // namespace
}  // namespace installer
