#include "ui/comm_lang_form_win.h"

#include "ui/confirm_box_win.h"
#include "ui/edit_box_win.h"
#include "ui/img_btn_ex_win.h"
#include "ui/list_controls_win.h"
#include "ui/msg_box_win.h"
#include "ui/panel_win.h"
#include "ui/ui_test_support_win.h"

namespace installer {
namespace {

class CommLangFormTest : public UiTest {
 protected:
  void TearDown() override { TCommLangForm::SetLangTextReader(nullptr); }
};

TEST_F(CommLangFormTest, DragToMoveFollowsTheExactClassNames) {
  TestForm form;
  auto* plain = form.Add<TImage>(nullptr, u"imgPlain");
  auto* clickable = form.Add<TImage>(nullptr, u"imgClick");
  clickable->OnClick = [](Component*) {};
  auto* label = form.Add<TLabel>(nullptr, u"lblText");
  auto* panel = form.Add<TPanel>(nullptr, u"pnlOwn");
  bool panel_handler_ran = false;
  panel->OnMouseDown = [&](Component*, TMouseButton, TShiftState, int, int) {
    panel_handler_ran = true;
  };
  auto* bare_panel = form.Add<TPanel>(nullptr, u"pnlBare");
  auto* group = form.Add<TGroupBox>(nullptr, u"gbOwn");
  group->OnMouseDown = [](Component*, TMouseButton, TShiftState, int, int) {};
  auto* image_button = form.Add<TImgBtnEx>(nullptr, u"imgbtnClose");
  auto* child_image = form.Add<TImage>(bare_panel, u"imgChild");

  form.SetbMouseDownToMoveClient(true);
  EXPECT_TRUE(form.bMouseDownToMoveClient());
  EXPECT_TRUE(form.OnMouseDown);
  EXPECT_TRUE(plain->OnMouseDown);
  EXPECT_FALSE(clickable->OnMouseDown);
  EXPECT_TRUE(label->OnMouseDown);
  panel->OnMouseDown(panel, TMouseButton::mbLeft, 0, 0, 0);
  EXPECT_TRUE(panel_handler_ran);  // a panel keeps its own handler
  EXPECT_TRUE(bare_panel->OnMouseDown);
  EXPECT_TRUE(group->OnMouseDown);
  EXPECT_FALSE(image_button->OnMouseDown);  // derived from the picture, not one
  EXPECT_TRUE(child_image->OnMouseDown);    // owned by the form, whatever its parent

  // Switching off clears the same handlers, whatever they hold now.
  form.SetbMouseDownToMoveClient(false);
  EXPECT_FALSE(form.OnMouseDown);
  EXPECT_FALSE(plain->OnMouseDown);
  EXPECT_FALSE(label->OnMouseDown);
  EXPECT_FALSE(group->OnMouseDown);
  EXPECT_FALSE(bare_panel->OnMouseDown);
  EXPECT_TRUE(panel->OnMouseDown);
}

TEST_F(CommLangFormTest, DialogWithoutLanguageTextKeepsItsDesign) {
  auto dialog = TFrmMsgBox::create(u"message");
  EXPECT_EQ(dialog->Font().name, u"Tahoma");
  EXPECT_EQ(dialog->Font().height, MulDiv(9, TForm::ScreenPixelsPerInch(), 72));
  EXPECT_EQ(dialog->lblCaption->Caption(), u"\u63d0\u793a");
  EXPECT_EQ(dialog->lblCaption->Font().name, u"\u5fae\u8f6f\u96c5\u9ed1");
  EXPECT_EQ(dialog->lblMsg->Caption(), u"message");
  EXPECT_EQ(dialog->Caption(), u"");  // the creation handler empties it
  EXPECT_TRUE(dialog->KeyPreview());
  EXPECT_EQ(dialog->btnOK->Width(), 100);
  EXPECT_EQ(dialog->imgMain->Picture().Width(), 442);
  EXPECT_EQ(dialog->imgIcon->Picture().Width(), 40);
}

TEST_F(CommLangFormTest, LanguageTextTranslatesTheDialogBeforeItsMessageIsSet) {
  TCommLangForm::SetLangTextReader([](const std::u16string& code) -> std::optional<std::string> {
    if (code != u"EN")
      return std::nullopt;
    return "[FrmConfirmbox]\r\n"
           "FrmConfirmboxText=Question\r\n"
           "lblCaptionText=Notice\r\n"
           "lblMsgText=replaced by the message\r\n"
           "btnNoText=No#$way\r\n"
           "btnNoLeft=-10\r\n"
           "[End]\r\n";
  });
  auto dialog = TFrmConfirmbox::create(u"the message", true);
  EXPECT_EQ(dialog->Caption(), u"Question");
  EXPECT_EQ(dialog->lblCaption->Caption(), u"Notice");
  EXPECT_EQ(dialog->lblCaption->Font().name, u"Tahoma");
  EXPECT_EQ(dialog->lblMsg->Caption(), u"the message");
  EXPECT_EQ(dialog->btnNo->Caption(), u"No\r\nway");
  EXPECT_EQ(dialog->btnNo->Left(), 304);
  // Untouched components keep their design font.
  EXPECT_EQ(dialog->btnYes->Font().name, u"\u5fae\u8f6f\u96c5\u9ed1");
}

TEST_F(CommLangFormTest, EscClosesAModalDialogWithCancel) {
  auto dialog = TFrmConfirmbox::create(u"question", false);
  char16_t other = u'a';
  EXPECT_FALSE(dialog->PreviewKey(other));
  EXPECT_EQ(other, u'a');
  // Queued before the modal loop starts, handled inside it.
  HWND hwnd = dialog->HandleNeeded();
  PostMessageW(hwnd, WM_CHAR, 27, 0);
  EXPECT_EQ(dialog->ShowModal(), mrCancel);
}

}  // namespace
}  // namespace installer

namespace installer {
namespace {

TEST_F(CommLangFormTest, ScalingMultipliesPlacesSizesAndFonts) {
  auto dialog = TFrmMsgBox::create(u"message");
  dialog->ScaleBy(3, 2);
  EXPECT_EQ(dialog->ClientWidth(), 663);
  EXPECT_EQ(dialog->ClientHeight(), 288);
  EXPECT_EQ(dialog->lblMsg->Left(), 138);
  EXPECT_EQ(dialog->lblMsg->Width(), 480);
  EXPECT_EQ(dialog->lblMsg->Font().height, 24);
  EXPECT_EQ(dialog->imgbtnClose->Left(), 603);
  // Pictures grow with the form, and the buttons sized by them too.
  EXPECT_EQ(dialog->btnOK->Left(), 267);
  EXPECT_EQ(dialog->btnOK->Width(), 150);
  EXPECT_EQ(dialog->btnOK->Height(), 45);
  dialog->imgIcon->SetPicture(dialog->imgIcon->Picture());
  EXPECT_EQ(dialog->imgIcon->Width(), 60);
}

}  // namespace
}  // namespace installer

namespace installer {
namespace {

TEST_F(CommLangFormTest, TranslatesTheControlsTheBuildNeverShows) {
  TCommLangForm::SetLangTextReader([](const std::u16string&) -> std::optional<std::string> {
    return "[FrmTest]\n"
           "lvFilesColu=Name|Size|\n"
           "cbLangComb=One|Two|\n"
           "sbMainSBar=Ready|\n"
           "edtPathText=C:\\Temp\n"
           "lblPathText=Path\n"
           "lblPathHint=Where it goes\n";
  });
  TestForm form;
  auto* list = form.Add<TListView>(nullptr, u"lvFiles");
  list->AddColumn(u"c0");
  list->AddColumn(u"c1");
  auto* combo = form.Add<TComboBox>(nullptr, u"cbLang");
  combo->AddItem(u"old");
  auto* status = form.Add<TStatusBar>(nullptr, u"sbMain");
  status->AddPanel();
  auto* edit = form.Add<TEdit>(nullptr, u"edtPath");
  auto* label = form.Add<TLabel>(nullptr, u"lblPath");

  form.TranslateManually();
  EXPECT_EQ(list->Columns(), (std::vector<std::u16string>{u"Name", u"Size"}));
  EXPECT_EQ(combo->Items(), (std::vector<std::u16string>{u"One", u"Two"}));
  EXPECT_EQ(status->Panels(), (std::vector<std::u16string>{u"Ready"}));
  EXPECT_EQ(edit->Text(), u"C:\\Temp");
  EXPECT_EQ(edit->Caption(), u"");
  EXPECT_EQ(label->Caption(), u"Path");
  EXPECT_EQ(label->Hint(), u"Where it goes");
  EXPECT_EQ(label->Font().name, u"Tahoma");
}

}  // namespace
}  // namespace installer
