#include "ui/img_btn_ex_win.h"

#include <string>
#include <vector>

#include "ui/ui_test_support_win.h"

namespace installer {
namespace {

constexpr uint32_t kNormal = 0x101010, kHover = 0x202020, kDown = 0x303030, kDisabled = 0x404040;
constexpr uint32_t kNewNormal = 0x505050, kDesign = 0x606060;

class ImgBtnExTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    button = form.Add<TImgBtnEx>(nullptr, u"imgbtnClose");
    button->SetAutoSize(true);
    button->OnClick = [this](Component*) { events.push_back("click"); };
    button->OnMouseEnterMsg = [this](const TWMMouse&) {
      events.push_back("enter:" + std::to_string(TopLeft(button->Picture())));
    };
    button->OnMouseUpMsg = [this](const TWMMouse&) { events.push_back("up"); };
  }
  uint32_t Shown() const { return TopLeft(button->Picture()); }

  TestForm form;
  TImgBtnEx* button = nullptr;
  std::vector<std::string> events;
};

TEST_F(ImgBtnExTest, StripGivesFourStatesAndTheEventTableShowsThem) {
  button->SetPicMultiStatus(ColourStrip(40, 28, {kNormal, kHover, kDown, kDisabled}));
  EXPECT_EQ(button->Width(), 40);
  EXPECT_EQ(button->Height(), 28);
  EXPECT_EQ(Shown(), kNormal);

  button->MouseEnter();
  EXPECT_TRUE(button->Entered());
  EXPECT_EQ(Shown(), kHover);
  // The handler runs after the picture changed.
  EXPECT_EQ(events, std::vector<std::string>{"enter:" + std::to_string(kHover)});

  button->WmButtonDown(TMouseButton::mbLeft, MK_LBUTTON, 5, 5);
  EXPECT_TRUE(button->Down());
  EXPECT_EQ(Shown(), kDown);
  button->WmButtonUp(TMouseButton::mbLeft, 0, 5, 5);
  EXPECT_FALSE(button->Down());
  EXPECT_EQ(Shown(), kHover);
  // The click comes from the toolkit's own handling, before the button's.
  EXPECT_EQ(events, (std::vector<std::string>{"enter:" + std::to_string(kHover), "click", "up"}));

  button->MouseLeave();
  EXPECT_EQ(Shown(), kNormal);
  button->SetEnabled(false);
  EXPECT_EQ(Shown(), kDisabled);
  button->SetEnabled(true);
  EXPECT_EQ(Shown(), kNormal);
}

TEST_F(ImgBtnExTest, ReleaseOutsideDoesNotClick) {
  button->SetPicMultiStatus(ColourStrip(40, 28, {kNormal, kHover, kDown, kDisabled}));
  button->MouseEnter();
  button->WmButtonDown(TMouseButton::mbLeft, MK_LBUTTON, 5, 5);
  button->WmButtonUp(TMouseButton::mbLeft, 0, 60, 5);
  EXPECT_EQ(std::count(events.begin(), events.end(), "click"), 0);
}

TEST_F(ImgBtnExTest, DownStatusIgnoresEnterLeaveAndReleaseButNotPress) {
  button->SetPicMultiStatus(ColourStrip(40, 28, {kNormal, kHover, kDown, kDisabled}));
  button->SetDownStatus(true);
  EXPECT_EQ(Shown(), kDown);
  EXPECT_TRUE(button->Down());

  button->MouseEnter();
  EXPECT_FALSE(button->Entered());
  EXPECT_TRUE(events.empty());
  button->MouseLeave();
  EXPECT_EQ(Shown(), kDown);
  button->WmButtonUp(TMouseButton::mbLeft, 0, 5, 5);
  EXPECT_TRUE(button->Down());
  EXPECT_EQ(Shown(), kDown);

  button->SetDownStatus(false);
  EXPECT_EQ(Shown(), kNormal);
  EXPECT_TRUE(button->Down());  // released only by a real release
}

TEST_F(ImgBtnExTest, WithoutStripTheDesignPictureStays) {
  button->SetPicture(ColourStrip(40, 28, {kDesign}));
  button->MouseEnter();
  EXPECT_EQ(Shown(), kDesign);
  button->WmButtonDown(TMouseButton::mbLeft, MK_LBUTTON, 5, 5);
  EXPECT_EQ(Shown(), kDesign);
  button->SetEnabled(false);
  EXPECT_EQ(Shown(), kDesign);
}

TEST_F(ImgBtnExTest, NewStatusSwitchesBetweenTheTwoSets) {
  button->SetPicMultiStatus(ColourStrip(40, 28, {kNormal, kHover, kDown, kDisabled}));
  button->SetPicNewStatus(ColourStrip(40, 28, {kNewNormal, kHover, kDown, kDisabled}));
  EXPECT_EQ(button->ImgStatus(), 1);
  button->SetNewStatus(false);
  EXPECT_EQ(Shown(), kNormal);
  button->SetNewStatus(true);
  EXPECT_EQ(Shown(), kNewNormal);
  button->SetNewStatus(false);
  EXPECT_EQ(Shown(), kNormal);
}

TEST_F(ImgBtnExTest, SplitNumberAndAlphaRuleApplyAtAssignment) {
  button->SetPicSplitNum(3);
  button->SetPicAlpha(TAlphaType::atNoAlpha);
  button->SetPicMultiStatus(ColourStrip(40, 28, {kNormal, kHover, kDown}, 0x80));
  EXPECT_EQ(TopLeft(button->DownPicture(0)), kDown);
  EXPECT_TRUE(button->DisabledPicture(0).Empty());
  // No alpha taken: the frame is opaque.
  EXPECT_EQ(button->NormalPicture(0).Pixels().at(0, 0)[3], 0xFF);

  button->SetPicAlpha(TAlphaType::atAuto);
  button->SetPicMultiStatus(ColourStrip(40, 28, {kNormal, kHover, kDown}, 0x80));
  EXPECT_EQ(button->NormalPicture(0).Pixels().at(0, 0)[3], 0x80);
}

}  // namespace
}  // namespace installer
