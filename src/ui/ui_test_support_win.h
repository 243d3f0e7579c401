// Helpers for the window framework's Windows tests: GDI+ started once, a bare
// form to put controls on, and pictures of one colour per frame.
#ifndef UI_UI_TEST_SUPPORT_WIN_H_
#define UI_UI_TEST_SUPPORT_WIN_H_

#include <gtest/gtest.h>

#include "ui/application_win.h"
#include "ui/comm_lang_form_win.h"

namespace installer {

class UiTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(TApplication::Instance().Initialize()); }
};

// A form whose construction steps a test can call.
class TestForm : public TCommLangForm {
 public:
  TestForm() : TCommLangForm(u"TTestForm") {
    SetName(u"FrmTest");
    SetClientSize(300, 200);
  }
  using TCommLangForm::Create;
};

// A strip of `count` frames of frame_w x h, frame i filled with colours[i],
// alpha `alpha`.
inline TPicture ColourStrip(int frame_w,
                            int h,
                            const std::vector<uint32_t>& colours,
                            uint8_t alpha = 0xFF) {
  RgbaImage strip = MakeRgbaImage(frame_w * static_cast<int>(colours.size()), h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < strip.width; ++x) {
      const uint32_t c = colours[x / frame_w];
      uint8_t* p = strip.at(x, y);
      p[0] = uint8_t(c >> 16);
      p[1] = uint8_t(c >> 8);
      p[2] = uint8_t(c);
      p[3] = alpha;
    }
  }
  return TPicture::FromRgba(strip);
}

// The colour of a picture's top-left pixel as 0xRRGGBB.
inline uint32_t TopLeft(const TPicture& picture) {
  if (picture.Empty())
    return 0xFFFFFFFF;
  const uint8_t* p = picture.Pixels().at(0, 0);
  return (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
}

}  // namespace installer

#endif  // UI_UI_TEST_SUPPORT_WIN_H_
