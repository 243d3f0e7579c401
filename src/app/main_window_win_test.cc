#include "app/main_window_win.h"

#include <gtest/gtest.h>

#include <memory>

#include "app/main_window_rules.h"
#include "common/text.h"
#include "ui/application_win.h"
#include "winsys/known_folders.h"

namespace installer {
namespace {

// The main window built and created as the program does, from a given start-up
// input instead of the process's own, and never shown.
class MainWindowTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(TApplication::Instance().Initialize()); }

  std::unique_ptr<TFrmCommInst> Create(const std::u16string& exe_file_name,
                                       const std::u16string& soft_id) {
    StartupInput input;
    input.exe_file_name = exe_file_name;
    input.exe_path = GetExeDir() + exe_file_name;
    input.config_text = u"{\"SoftId\":\"" + soft_id +
                        u"\",\"Title\":\"Demo Title\",\"BigTitle\":\"Big\","
                        u"\"Description\":\"Desc\",\"Version\":\"1.0\",\"FromSource\":\"\","
                        u"\"ProgramDirName\":\"MwDir\",\"MainProgPath\":\"\\\\bin\\\\\","
                        u"\"MainProg\":\"NoSuchProgram.exe\","
                        u"\"ServerBaseURL\":\"http://127.0.0.1:1\"}";
    auto form = std::make_unique<TFrmCommInst>(std::move(input));
    form->CreateFromDesign();
    return form;
  }
};

TEST_F(MainWindowTest, TextsLayoutAndPagesAfterCreation) {
  auto form = Create(u"setup.exe", u"MainWindowProduct");
  EXPECT_EQ(form->Caption(), u"Demo Title");
  EXPECT_EQ(form->ClientWidth(), 620);
  EXPECT_EQ(form->ClientHeight(), TFrmCommInst::kClosedHeight);
  EXPECT_EQ(form->lblTitle->Caption(), u"Demo Title");
  EXPECT_TRUE(form->lblTitle->Visible());
  EXPECT_EQ(form->lblTitle->Font().color, clWhite);
  EXPECT_EQ(form->lblBigTitle->Caption(), u"Big");
  EXPECT_TRUE(form->lblBigTitle->Visible());
  EXPECT_EQ(form->lblDescription->Caption(), u"Desc");
  // Right of the logo with 60 pixels between, the description 15 pixels up.
  EXPECT_EQ(form->lblDescription->Left(), 66 + 102 + 60);
  EXPECT_EQ(form->lblDescription->Top(), 162 - 15);
  EXPECT_EQ(form->lblBigTitle->Left(), 66 + 102 + 60);
  EXPECT_EQ(form->lblNameFromExe->Caption(), u"");
  EXPECT_EQ(form->cnMain->ActivePage(), form->tbInstall);
  for (int i = 0; i < form->cnMain->PageCount(); ++i)
    EXPECT_EQ(form->cnMain->Page(i)->Caption(), u"") << i;
  EXPECT_EQ(form->PathBoxText(), GetSysLocalAppDataDir() + u"\\MwDir");
  EXPECT_FALSE(form->AutoInstallArmed());
  EXPECT_EQ(form->lblPercentNum->Caption(), u"0%");
  // The big buttons take the size of their 150 x 45 design pictures.
  for (TControl* button :
       {static_cast<TControl*>(form->btnInstall), static_cast<TControl*>(form->btnInstallExit),
        static_cast<TControl*>(form->btnUninstall), static_cast<TControl*>(form->btnUninExit)}) {
    EXPECT_EQ(button->Width(), 150) << Utf16ToUtf8(button->Name());
    EXPECT_EQ(button->Height(), 45) << Utf16ToUtf8(button->Name());
  }
  EXPECT_EQ(form->btnInstall->Left(), 200);
  EXPECT_EQ(form->btnInstall->Top(), 45);
  form->Session().target_dir = u"C:\\Apps\\Demo";
  EXPECT_EQ(form->GetMainProgPath(), u"C:\\Apps\\Demo\\bin\\NoSuchProgram.exe");
}

TEST_F(MainWindowTest, UninstallModeShowsTheUninstallPage) {
  auto form = Create(u"unin.exe", u"MainWindowProduct");
  EXPECT_FALSE(form->Session().install_mode);
  EXPECT_EQ(form->cnMain->ActivePage(), form->tbUninstall);
  EXPECT_EQ(form->PathBoxText(), u"");
}

TEST_F(MainWindowTest, ProgressLabelFollowsEveryValue) {
  auto form = Create(u"setup.exe", u"MainWindowProduct");
  for (int value : {0, 3, 10, 47, 80, 95, 100}) {
    form->SetProgress(value);
    EXPECT_EQ(form->Progress(), value);
    EXPECT_EQ(form->lblPercentNum->Caption(), PercentText(value));
  }
}

TEST_F(MainWindowTest, ArrowsToggleTheCustomInstallArea) {
  auto form = Create(u"setup.exe", u"MainWindowProduct");
  ASSERT_FALSE(form->ImgDown());
  EXPECT_TRUE(form->imgDown->Visible());
  EXPECT_FALSE(form->imgUp->Visible());
  form->ToggleCustomInstall();
  EXPECT_TRUE(form->ImgDown());
  EXPECT_EQ(form->ClientHeight(), TFrmCommInst::kOpenHeight);
  EXPECT_FALSE(form->imgDown->Visible());
  EXPECT_TRUE(form->imgUp->Visible());
  EXPECT_EQ(form->imgBottom->Top(), TFrmCommInst::kOpenHeight - 1);
  form->ToggleCustomInstall();
  EXPECT_FALSE(form->ImgDown());
  EXPECT_EQ(form->ClientHeight(), TFrmCommInst::kClosedHeight);
  EXPECT_TRUE(form->imgDown->Visible());
  EXPECT_EQ(form->imgBottom->Top(), TFrmCommInst::kClosedHeight - 1);
}

}  // namespace
}  // namespace installer
