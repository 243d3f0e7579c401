#include "ui/text_image_button_win.h"

#include <string>
#include <vector>

#include "ui/ui_test_support_win.h"

namespace installer {
namespace {

constexpr uint32_t kNormal = 0x101010, kOver = 0x202020, kDown = 0x303030, kDisabled = 0x404040;

class TextImageButtonTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    button = form.Add<TTextImageButton>(nullptr, u"btnOK");
    button->OnMouseEnter = [this](Component*) {
      events.push_back("enter:" + std::to_string(TopLeft(button->ActualBitmap())));
    };
    button->OnMouseDown = [this](Component*, TMouseButton, TShiftState, int, int) {
      events.push_back("down");
    };
    button->OnClick = [this](Component*) { events.push_back("click"); };
    button->OnMouseUp = [this](Component*, TMouseButton, TShiftState, int, int) {
      events.push_back("up:" + std::to_string(TopLeft(button->ActualBitmap())));
    };
  }
  uint32_t Shown() const { return TopLeft(button->ActualBitmap()); }

  // Paints the button into a memory bitmap, as the form would.
  void PaintOnce() {
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 300, 200);
    HGDIOBJ old = SelectObject(dc, bitmap);
    {
      Gdiplus::Graphics graphics(dc);
      RECT bounds{0, 0, button->Width(), button->Height()};
      button->Paint(dc, graphics, bounds);
    }
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
  }

  TestForm form;
  TTextImageButton* button = nullptr;
  std::vector<std::string> events;
};

TEST_F(TextImageButtonTest, HandlersRunBeforeThePictureChanges) {
  button->SetBitmap(ColourStrip(100, 30, {kNormal}));
  button->SetBitmapOver(ColourStrip(100, 30, {kOver}));
  button->SetBitmapDown(ColourStrip(100, 30, {kDown}));

  button->MouseEnter();
  EXPECT_EQ(Shown(), kOver);
  button->WmButtonDown(TMouseButton::mbLeft, MK_LBUTTON, 10, 10);
  EXPECT_EQ(Shown(), kDown);
  button->WmButtonUp(TMouseButton::mbLeft, 0, 10, 10);
  EXPECT_EQ(Shown(), kOver);
  button->MouseLeave();
  EXPECT_EQ(Shown(), kNormal);
  EXPECT_EQ(events, (std::vector<std::string>{"enter:" + std::to_string(kNormal), "down", "click",
                                              "up:" + std::to_string(kDown)}));
}

TEST_F(TextImageButtonTest, RightButtonChangesNothing) {
  button->SetBitmap(ColourStrip(100, 30, {kNormal}));
  button->SetBitmapDown(ColourStrip(100, 30, {kDown}));
  button->WmButtonDown(TMouseButton::mbRight, MK_RBUTTON, 10, 10);
  button->WmButtonUp(TMouseButton::mbRight, 0, 10, 10);
  EXPECT_EQ(Shown(), kNormal);
  EXPECT_TRUE(events.empty());
}

TEST_F(TextImageButtonTest, BitmapSizesTheControlAndDisabledPictureTakesItsSize) {
  EXPECT_EQ(button->Width(), 75);
  EXPECT_EQ(button->Height(), 25);
  button->SetBitmap(ColourStrip(150, 45, {kNormal}));
  EXPECT_EQ(button->Width(), 150);
  EXPECT_EQ(button->Height(), 45);

  button->SetBitmapDisabled(ColourStrip(120, 40, {kDisabled}));
  button->SetEnabled(false);
  PaintOnce();
  EXPECT_EQ(button->Width(), 120);
  EXPECT_EQ(button->Height(), 40);
}

TEST_F(TextImageButtonTest, AutoSizeKeepsTheNormalPictureSize) {
  button->LoadPictures(ColourStrip(100, 30, {kNormal}), ColourStrip(200, 48, {kOver}),
                       ColourStrip(100, 30, {kDown}));
  button->SetAutoSize(true);
  button->SetBounds(10, 10, 180, 60);
  EXPECT_EQ(button->Width(), 100);
  EXPECT_EQ(button->Height(), 30);
  // The loaded normal picture shows from the first paint on.
  PaintOnce();
  EXPECT_EQ(Shown(), kNormal);

  button->MouseEnter();
  EXPECT_EQ(Shown(), kOver);
  EXPECT_EQ(button->CalcDestRect(), (TRect{-50, -9, 150, 39}));
  button->SetProportional(true);
  EXPECT_EQ(button->CalcDestRect(), (TRect{0, 3, 100, 27}));
}

TEST_F(TextImageButtonTest, StripUsesTheButtonsOwnAlphaRule) {
  button->SetPicMultiStatus(ColourStrip(100, 30, {kNormal, kOver, kDown, kDisabled}, 0x80));
  EXPECT_EQ(Shown(), kNormal);
  EXPECT_EQ(TopLeft(button->BitmapDisabled()), kDisabled);
  EXPECT_EQ(button->Bitmap().Pixels().at(0, 0)[3], 0x80);  // atNoAlpha copies from RGBA

  button->SetPicAlpha(TAlphaType::atAuto);
  button->SetPicMultiStatus(ColourStrip(100, 30, {kNormal, kOver, kDown, kDisabled}, 0x80));
  EXPECT_EQ(button->Bitmap().Pixels().at(0, 0)[3], 0xFF);
}

TEST_F(TextImageButtonTest, DownStatusShowsTheDownPicture) {
  button->SetBitmap(ColourStrip(100, 30, {kNormal}));
  button->SetBitmapOver(ColourStrip(100, 30, {kOver}));
  button->SetBitmapDown(ColourStrip(100, 30, {kDown}));
  button->SetDownStatus(true);
  EXPECT_EQ(Shown(), kDown);
  button->MouseEnter();
  EXPECT_EQ(Shown(), kDown);
  button->MouseLeave();
  EXPECT_EQ(Shown(), kDown);
  button->SetDownStatus(false);
  EXPECT_EQ(Shown(), kNormal);
}

}  // namespace
}  // namespace installer
