#include "app/main_window_win.h"

#include <windows.h>

#include <commctrl.h>
#include <shlobj.h>

#include <cmath>
#include <optional>
#include <utility>

#include "app/install_flow_win.h"
#include "app/main_window_rules.h"
#include "app/uninstall_flow_win.h"
#include "common/wide.h"
#include "ui/application_win.h"
#include "ui/check_if_install_win.h"
#include "ui/dialog_style_win.h"
#include "ui/message_boxes_win.h"
#include "ui/picture_resource_win.h"
#include "winsys/ask_yes_no.h"
#include "winsys/message_pump.h"
#include "winsys/process_launch.h"
#include "winsys/resources.h"
#include "winsys/scoped_generic.h"
#include "winsys/uninstall_entry.h"

namespace installer {

namespace {

constexpr TColor kTextGrey = RGB(79, 79, 79);
constexpr TColor kOptionsGrey = RGB(68, 68, 68);
constexpr TColor kButtonBlue = RGB(15, 135, 255);
constexpr TColor kButtonBlueLight = RGB(64, 160, 255);
constexpr TColor kButtonBlueDark = RGB(8, 100, 205);
constexpr TColor kBorderGrey = RGB(204, 204, 204);

// The big buttons' design pictures are 150 x 45; a button given its design
// picture takes that size, and every later picture is drawn stretched into it.
constexpr int kBigButtonWidth = 150;
constexpr int kBigButtonHeight = 45;

void PutPixel(RgbaImage& image, int x, int y, TColor color, uint8_t alpha = 0xFF) {
  uint8_t* p = image.at(x, y);
  p[0] = GetRValue(color);
  p[1] = GetGValue(color);
  p[2] = GetBValue(color);
  p[3] = alpha;
}

// A filled rectangle with an optional one-pixel frame of another colour.
TPicture BoxPicture(int width, int height, TColor fill, TColor frame) {
  RgbaImage image = MakeRgbaImage(width, height);
  image.has_alpha = true;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const bool edge = x == 0 || y == 0 || x == width - 1 || y == height - 1;
      PutPixel(image, x, y, edge ? frame : fill);
    }
  }
  return TPicture::FromRgba(image);
}

// The arrow beside "custom install": a chevron pointing down (area closed) or
// up (area open), at the left end of a transparent strip.
TPicture ArrowPicture(bool up) {
  RgbaImage image = MakeRgbaImage(80, 19);
  image.has_alpha = true;
  for (int i = 0; i <= 5; ++i) {
    const int y = up ? 12 - i : 7 + i;
    for (int t = 0; t < 2; ++t) {
      PutPixel(image, 5 + i, y + t, kOptionsGrey);
      PutPixel(image, 15 - i, y + t, kOptionsGrey);
    }
  }
  return TPicture::FromRgba(image);
}

// The finished-uninstall mark: a blue disc with a white tick.
TPicture DonePicture() {
  constexpr int kSize = 36;
  RgbaImage image = MakeRgbaImage(kSize, kSize);
  image.has_alpha = true;
  const double centre = (kSize - 1) / 2.0;
  auto near_segment = [](double px, double py, double ax, double ay, double bx, double by) {
    const double dx = bx - ax, dy = by - ay;
    double t = ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy);
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    return std::hypot(px - (ax + t * dx), py - (ay + t * dy)) <= 2.0;
  };
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      if (std::hypot(x - centre, y - centre) > kSize / 2.0)
        continue;
      const bool tick = near_segment(x, y, 9, 18, 15, 24) || near_segment(x, y, 15, 24, 27, 12);
      PutPixel(image, x, y, tick ? clWhite : kButtonBlue);
    }
  }
  return TPicture::FromRgba(image);
}

TLabel* AddLabel(TForm* form,
                 TControl* parent,
                 const std::u16string& name,
                 int left,
                 int top,
                 const std::u16string& caption,
                 int pixel_height,
                 TColor color,
                 bool transparent) {
  auto* label = form->Add<TLabel>(parent, name);
  label->SetTransparent(transparent);
  label->SetFont(DialogFont(pixel_height, color));
  label->SetBounds(left, top, label->Width(), label->Height());
  label->SetCaption(caption);
  return label;
}

// A place and size in the parent's coordinates.
struct Box {
  int left, top, width, height;
};

// A label of fixed size.
TLabel* AddBoxLabel(TForm* form,
                    TControl* parent,
                    const std::u16string& name,
                    Box box,
                    const std::u16string& caption,
                    int pixel_height,
                    TColor color,
                    bool transparent) {
  TLabel* label =
      AddLabel(form, parent, name, box.left, box.top, caption, pixel_height, color, transparent);
  label->SetAutoSize(false);
  label->SetBounds(box.left, box.top, box.width, box.height);
  return label;
}

TTextImageButton* AddBigButton(TForm* form,
                               TControl* parent,
                               const std::u16string& name,
                               int left,
                               int top,
                               int width,
                               int height,
                               const std::u16string& caption,
                               int pixel_height) {
  auto* button = form->Add<TTextImageButton>(parent, name);
  button->SetBounds(left, top, width, height);
  button->SetCursor(TCursor::crHandPoint);
  button->SetStretch(true);
  button->SetDisableFontColor(clWhite);
  button->SetBitmap(BoxPicture(kBigButtonWidth, kBigButtonHeight, kButtonBlue, kButtonBlue));
  button->SetBitmapOver(
      BoxPicture(kBigButtonWidth, kBigButtonHeight, kButtonBlueLight, kButtonBlueLight));
  button->SetBitmapDown(
      BoxPicture(kBigButtonWidth, kBigButtonHeight, kButtonBlueDark, kButtonBlueDark));
  button->SetCaption(caption);
  button->SetFont(DialogFont(pixel_height, clWhite));
  return button;
}

TImage* AddLine(TForm* form, const std::u16string& name, Box box, TColor color) {
  auto* line = form->Add<TImage>(nullptr, name);
  line->SetBounds(box.left, box.top, box.width, box.height);
  line->SetStretch(true);
  line->SetPicture(SolidPicture(GetRValue(color), GetGValue(color), GetBValue(color)));
  return line;
}

// Marks a flow as running for the lifetime of the object.
class FlowRunning {
 public:
  explicit FlowRunning(bool& flag) : flag_(flag) { flag_ = true; }
  ~FlowRunning() { flag_ = false; }
  FlowRunning(const FlowRunning&) = delete;
  FlowRunning& operator=(const FlowRunning&) = delete;

 private:
  bool& flag_;
};

struct PidlTraits {
  using Type = PIDLIST_ABSOLUTE;
  static Type Invalid() { return nullptr; }
  static bool IsValid(Type h) { return h != nullptr; }
  static void Close(Type h) { ::CoTaskMemFree(h); }
};

// The shell's folder picker; nullopt when cancelled or no file-system folder.
std::optional<std::u16string> PickFolder(HWND owner, const std::u16string& prompt) {
  BROWSEINFOW info{};
  info.hwndOwner = owner;
  info.pidlRoot = nullptr;  // the desktop
  info.lpszTitle = W(prompt);
  info.ulFlags = BIF_NEWDIALOGSTYLE | BIF_RETURNONLYFSDIRS | BIF_NONEWFOLDERBUTTON;
  ScopedGeneric<PidlTraits> pidl(::SHBrowseForFolderW(&info));
  if (!pidl.is_valid())
    return std::nullopt;
  wchar_t path[MAX_PATH] = {};
  if (!::SHGetPathFromIDListW(pidl.get(), path) || !path[0])
    return std::nullopt;
  return FromW(path);
}

}  // namespace

TFrmCommInst::TFrmCommInst(StartupInput input)
    : TCommLangForm(u"TFrmCommInst"), input_(std::move(input)) {}

TFrmCommInst::~TFrmCommInst() {
  FormDestroy();
  // The controls go before the session they may call into.
  DestroyComponents();
}

void TFrmCommInst::LoadDesign() {
  SetName(u"FrmCommInst");
  SetCaption(u"FrmCommInst");
  SetClientSize(620, 506);
  SetColor(clWhite);
  SetBorderStyle(TBorderStyle::bsNone);
  SetPosition(TPosition::poScreenCenter);
  // Laid out in fixed pixels around pictures of fixed size.
  SetScaled(false);
  TFont form_font;
  form_font.name = u"Arial";
  form_font.height = 12;
  SetFont(form_font);

  pnl1 = Add<TPanel>(nullptr, u"pnl1");
  pnl1->SetBounds(0, 0, 620, 253);
  pnl1->SetAlign(TAlign::alTop);
  pnl1->SetColor(clWhite);

  imgMain = Add<TImage>(pnl1, u"imgMain");
  imgMain->SetBounds(0, 0, 620, 400);
  imgMain->SetAlign(TAlign::alTop);
  imgMain->SetTransparent(true);

  imgMiniLogo = Add<TImage>(pnl1, u"imgMiniLogo");
  imgMiniLogo->SetBounds(14, 9, 25, 25);

  lblTitle = AddLabel(this, pnl1, u"lblTitle", 45, 10, u"", 13, clWindowText, true);
  lblTitle->SetVisible(false);

  imgLogo = Add<TImage>(pnl1, u"imgLogo");
  imgLogo->SetBounds(66, 85, 102, 102);
  imgLogo->SetAutoSize(true);

  lblNameFromExe = AddLabel(this, pnl1, u"lblNameFromExe", 199, 54, u"", 21, clWhite, true);

  lblBigTitle = AddBoxLabel(this, pnl1, u"lblBigTitle", {199, 90, 324, 66}, u"", 27, clWhite, true);
  lblBigTitle->SetWordWrap(true);

  lblDescription = AddLabel(this, pnl1, u"lblDescription", 199, 162, u"", 19, clWhite, true);

  imgbtnClose = Add<TImgBtnEx>(pnl1, u"imgbtnClose");
  imgbtnClose->SetBounds(580, 0, 40, 28);
  imgbtnClose->SetAutoSize(true);
  imgbtnClose->SetTransparent(true);
  imgbtnClose->SetPicSplitNum(4);
  imgbtnClose->SetPicMultiStatus(LoadPictureResourceIfAny(u"btn_close_strip"));
  imgbtnClose->SetNewStatus(false);
  imgbtnClose->OnClick = [this](Component*) { imgbtnCloseClick(); };

  img2 = AddLine(this, u"img2", {-16, 405, 800, 4}, RGB(238, 238, 238));

  lblPath = AddLabel(this, nullptr, u"lblPath", 32, 421, u"安装路径", 12, kTextGrey, true);

  edtPath = Add<TEdit>(nullptr, u"edtPath");
  edtPath->SetBounds(32, 442, 468, 22);
  TFont path_font;
  path_font.name = u"Arial";
  path_font.height = 13;
  path_font.color = kTextGrey;
  edtPath->SetFont(path_font);

  btnChangeInstall = Add<TTextImageButton>(nullptr, u"btnChangeInstall");
  btnChangeInstall->SetBounds(511, 441, 77, 26);
  btnChangeInstall->SetCursor(TCursor::crHandPoint);
  btnChangeInstall->SetStretch(true);
  btnChangeInstall->SetBitmap(BoxPicture(77, 26, clWhite, kBorderGrey));
  btnChangeInstall->SetBitmapOver(BoxPicture(77, 26, RGB(242, 248, 255), kButtonBlue));
  btnChangeInstall->SetBitmapDown(BoxPicture(77, 26, RGB(225, 238, 255), kButtonBlue));
  btnChangeInstall->SetCaption(u"更改目录");
  btnChangeInstall->SetFont(DialogFont(12, RGB(128, 128, 128)));
  btnChangeInstall->OnClick = [this](Component*) { btnChangeInstallClick(); };

  cnMain = Add<TPageControl>(nullptr, u"cnMain");
  cnMain->SetBounds(14, 262, 590, 138);
  cnMain->SetColor(clWhite);
  cnMain->SetCursor(TCursor::crHandPoint);

  tbInstall = cnMain->AddPage(u"tbInstall", u"安装");
  btnInstall = AddBigButton(this, tbInstall, u"btnInstall", 200, 45, 200, 48, u"一键安装", 17);
  btnInstall->OnClick = [this](Component*) { btnInstallClick(); };
  pnl2 = Add<TPanel>(tbInstall, u"pnl2");
  pnl2->SetBounds(0, 93, 590, 22);
  pnl2->SetColor(clWhite);
  lblDesOptions =
      AddLabel(this, pnl2, u"lblDesOptions", 510, 0, u"自定义安装", 12, kOptionsGrey, true);
  // The arrows lie over the caption, so a press anywhere on it toggles.
  imgDown = Add<TImage>(pnl2, u"imgDown");
  imgDown->SetBounds(490, 0, 80, 19);
  imgDown->SetCursor(TCursor::crHandPoint);
  imgDown->SetTransparent(true);
  imgDown->SetPicture(ArrowPicture(/*up=*/false));
  imgUp = Add<TImage>(pnl2, u"imgUp");
  imgUp->SetBounds(490, 0, 80, 19);
  imgUp->SetCursor(TCursor::crHandPoint);
  imgUp->SetTransparent(true);
  imgUp->SetPicture(ArrowPicture(/*up=*/true));
  imgUp->SetVisible(false);

  tbProcess = cnMain->AddPage(u"tbProcess", u"正在安装");
  lblDesInstalling = AddBoxLabel(this, tbProcess, u"lblDesInstalling", {28, 13, 553, 20},
                                 u"软件正在安装，请耐心等候......", 13, kTextGrey, false);
  lblWaitingInfo = AddLabel(this, tbProcess, u"lblWaitingInfo", 28, 41, u"", 12, kTextGrey, true);
  pbProgress = Add<TProgressBar>(tbProcess, u"pbProgress");
  pbProgress->SetBounds(30, 62, 504, 8);
  lblPercentNum = AddLabel(this, tbProcess, u"lblPercentNum", 550, 58, u"0%", 12, clHotLight, true);

  tbFinish = cnMain->AddPage(u"tbFinish", u"安装完成");
  lblDesInstallComplete = AddBoxLabel(this, tbFinish, u"lblDesInstallComplete", {3, 15, 572, 20},
                                      u"恭喜！软件已安装成功", 13, clWindowText, true);
  lblDesInstallComplete->SetAlignment(TAlignment::taCenter);
  btnInstallExit =
      AddBigButton(this, tbFinish, u"btnInstallExit", 201, 54, 175, 45, u"安装完成", 19);
  btnInstallExit->OnClick = [this](Component*) { btnInstallExitClick(); };

  tbUninstall = cnMain->AddPage(u"tbUninstall", u"卸载");
  btnUninstall =
      AddBigButton(this, tbUninstall, u"btnUninstall", 189, 41, 175, 45, u"卸载软件", 19);
  btnUninstall->OnClick = [this](Component*) { btnUninstallClick(); };

  tbUninProcess = cnMain->AddPage(u"tbUninProcess", u"正在卸载");
  lblDesUninstalling = AddBoxLabel(this, tbUninProcess, u"lblDesUninstalling", {25, 16, 556, 20},
                                   u"软件正在卸载，请耐心等候......", 13, clWindowText, true);
  lblDesUninstalling->SetAlignment(TAlignment::taCenter);
  pbUninstall = Add<TProgressBar>(tbUninProcess, u"pbUninstall");
  pbUninstall->SetBounds(30, 60, 510, 12);

  tbUninFinish = cnMain->AddPage(u"tbUninFinish", u"卸载完成");
  imgUninComplete = Add<TImage>(tbUninFinish, u"imgUninComplete");
  imgUninComplete->SetBounds(12, 4, 36, 36);
  imgUninComplete->SetTransparent(true);
  imgUninComplete->SetPicture(DonePicture());
  lblDesUninstallComplete = AddLabel(
      this, tbUninFinish, u"lblDesUninstallComplete", 63, 14,
      u"软件已经卸载完成！如果关于软件使用有任何问题欢迎再与我们联系！", 13, clWindowText, true);
  btnUninExit = AddBigButton(this, tbUninFinish, u"btnUninExit", 201, 48, 175, 45, u"退出", 19);
  btnUninExit->OnClick = [this](Component*) { btnUninExitClick(); };

  imgLeft = AddLine(this, u"imgLeft", {-3, 0, 4, 506}, kBorderGrey);
  imgRight = AddLine(this, u"imgRight", {619, 0, 2, 506}, kBorderGrey);
  imgBottom = AddLine(this, u"imgBottom", {0, 505, 620, 1}, kBorderGrey);
  imgBottom->SetAlign(TAlign::alBottom);

  tmrAutoInst = Own(std::make_unique<TTimer>());
  tmrAutoInst->SetName(u"tmrAutoInst");
  tmrAutoInst->SetEnabled(false);
  tmrAutoInst->SetInterval(100);
  tmrAutoInst->SetOnTimer([this](Component*) { tmrAutoInstTimer(); });

  OnCreate = [this](Component*) { FormCreate(); };
  OnShow = [this](Component*) { FormShow(); };
  OnCloseQuery = [this](Component*, bool& can_close) { HandleCloseQuery(can_close); };
}

void TFrmCommInst::FormCreate() {
  SetCaption(u"Install");
  FImgDown = false;
  SetbMouseDownToMoveClient(true);
  imgDown->OnMouseDown = [this](Component*, TMouseButton, TShiftState, int, int) {
    ToggleCustomInstall();
  };
  imgUp->OnMouseDown = imgDown->OnMouseDown;
  SetWindowHeight(kClosedHeight);
  session_.auto_install = false;
  session_.install_status = 0;
  LoadBrandingPictures();

  std::u16string default_dir;
  try {
    if (RunStartup(input_, session_, *this, *this, &default_dir) == StartupResult::kQuit)
      return;
  } catch (const std::exception& error) {
    // A start-up that failed half-way has nothing to install with: say why and
    // end the run, rather than show a window whose buttons have no product.
    TApplication::Instance().ShowException(error);
    KeepWindowHidden();
    tmrAutoInst->SetEnabled(false);
    session_.exit_code = ExitCode::kUnexpectedError;
    Quit(session_.exit_code);
    return;
  }
  if (session_.install_mode)
    edtPath->SetText(default_dir);
  ApplyTexts();
}

// A picture resource that is missing or no readable PNG leaves the design's
// picture.
void TFrmCommInst::LoadBrandingPictures() {
  auto load = [](const char16_t* name, const TPicture& design) {
    TPicture loaded;
    try {
      if (ResourceExists(name, u"file") && loaded.LoadFromPng(LoadResourcePicture(name, u"file")))
        return loaded;
    } catch (const std::exception&) {
    }
    return design;
  };
  struct {
    const char16_t* name;
    TImage* image;
  } const pictures[] = {{u"bgpic", imgMain}, {u"logo", imgLogo}, {u"minilogo", imgMiniLogo}};
  for (const auto& picture : pictures)
    picture.image->SetPicture(load(picture.name, picture.image->Picture()));
  for (TTextImageButton* button : {btnInstall, btnInstallExit, btnUninstall, btnUninExit}) {
    button->LoadPictures(load(u"btninst01", button->Bitmap()),
                         load(u"btninst02", button->BitmapOver()),
                         load(u"btninst03", button->BitmapDown()));
  }
}

void TFrmCommInst::ApplyTexts() {
  const TConfigFile& config = *session_.config;
  SetCaption(config.Title);
  lblTitle->SetCaption(config.Title);
  lblDescription->SetCaption(config.Description);
  lblBigTitle->SetCaption(config.BigTitle);

  lblNameFromExe->SetCaption(session_.name_from_exe);
  if (!session_.name_from_exe.empty()) {
    lblBigTitle->SetVisible(false);
    lblNameFromExe->SetTop(lblBigTitle->Top());
    lblTitle->SetCaption(session_.name_from_exe);
  }

  for (int i = 0; i < cnMain->PageCount(); ++i)
    cnMain->Page(i)->SetCaption(u"");

  imgLogo->SetVisible(true);
  const int text_left = imgLogo->Left() + imgLogo->Width() + 60;
  lblDescription->SetLeft(text_left);
  lblDescription->SetTop(lblDescription->Top() - 15);
  lblBigTitle->SetLeft(text_left);
  lblTitle->SetFontColor(clWhite);
  lblTitle->SetVisible(true);

  // Error-code boxes of the registration belong to this window.
  SetErrorCodeBoxOwner(HandleNeeded(), config.Title);
}

void TFrmCommInst::FormShow() {
  SetForegroundWindow(Handle());
}

void TFrmCommInst::FormDestroy() {
  session_.api.reset();
  session_.config.reset();
}

void TFrmCommInst::FormClose() {
  if (session_.install_mode && session_.api)
    session_.api->ReportInstallEnd();
}

void TFrmCommInst::HandleCloseQuery(bool& can_close) {
  // The window ends the run itself, with the run's exit code; the toolkit's
  // own ending would always say success.
  can_close = false;
  // A close from outside (Alt+F4, the taskbar) while a flow runs would end the
  // run under it, half done; the close button is disabled then for the same
  // reason.
  if (closing_ || (flow_running_ && !program_close_))
    return;
  closing_ = true;
  FormClose();
  Hide();
  Quit(CloseExitCode());
}

ExitCode TFrmCommInst::CloseExitCode() const {
  if (session_.exit_code != ExitCode::kSuccess)
    return session_.exit_code;
  const bool done =
      session_.install_mode ? session_.install_status == 2 : cnMain->ActivePage() == tbUninFinish;
  return done ? ExitCode::kSuccess : ExitCode::kUserCancelled;
}

void TFrmCommInst::imgbtnCloseClick() {
  if (!session_.install_mode) {
    CloseWindow();
    return;
  }
  if (session_.install_status == 2) {
    btnInstallExitClick();
    return;
  }
  if (installer::ShowConfirmBox(u"您确定要退出安装程序吗?", /*btnYesDefault=*/false))
    CloseWindow();
}

void TFrmCommInst::btnInstallClick() {
  FlowRunning running(flow_running_);
  InstallFlow flow(session_, *this);
  flow.btnInstallClick();
}

void TFrmCommInst::btnInstallExitClick() {
  const TConfigFile& config = *session_.config;
  if (!config.OpenWebsiteAfterInstall.empty()) {
    OpenMaximized(
        FinishPageAddress(config.OpenWebsiteAfterInstall, config.Version, config.FromSource));
  }
  CloseWindow();
}

void TFrmCommInst::btnUninstallClick() {
  FlowRunning running(flow_running_);
  UninstallFlow flow(session_, *this);
  flow.btnUninstallClick();
}

void TFrmCommInst::btnUninExitClick() {
  UninstallFlow flow(session_, *this);
  flow.btnUninExitClick();
}

void TFrmCommInst::btnChangeInstallClick() {
  const std::optional<std::u16string> folder = PickFolder(Handle(), u"请选择软件安装目录");
  if (!folder || !session_.config)
    return;
  edtPath->SetText(InstallDirForChosenFolder(*folder, session_.config->ProgramDirName));
}

void TFrmCommInst::ToggleCustomInstall() {
  FImgDown = !FImgDown;
  imgDown->SetVisible(!imgDown->Visible());
  imgUp->SetVisible(!imgUp->Visible());
  if (FImgDown) {
    SetWindowHeight(kOpenHeight);
    if (HWND edit = edtPath->NativeHandle())
      SendMessageW(edit, EM_SETSEL, static_cast<WPARAM>(-1), static_cast<LPARAM>(-1));
  } else {
    SetWindowHeight(kClosedHeight);
  }
}

void TFrmCommInst::SetWindowHeight(int height) {
  SetClientSize(ClientWidth(), height);
  // The border lines follow the window's edges.
  imgLeft->SetHeight(height);
  imgRight->SetHeight(height);
  imgBottom->SetAlign(TAlign::alBottom);
}

void TFrmCommInst::pbProgressChange(int percent) {
  lblPercentNum->SetCaption(PercentText(percent));
}

void TFrmCommInst::tmrAutoInstTimer() {
  tmrAutoInst->SetEnabled(false);
  if (auto_install_ran_)
    return;
  auto_install_ran_ = true;
  btnInstallClick();
  CloseWindow();
}

bool TFrmCommInst::AskOpenInstalledCopy(const std::u16string& message) {
  std::unique_ptr<TFrmCheckIfInstall> dialog = TFrmCheckIfInstall::create(message);
  return dialog->ShowModal() == mrOk;
}

void TFrmCommInst::KeepWindowHidden() {
  TApplication::Instance().SetShowMainForm(false);
}

void TFrmCommInst::ArmAutoInstall() {
  tmrAutoInst->SetEnabled(true);
}

void TFrmCommInst::ShowPage(Page page) {
  TTabSheet* const pages[] = {tbInstall,   tbProcess,     tbFinish,
                              tbUninstall, tbUninProcess, tbUninFinish};
  cnMain->SetActivePage(pages[static_cast<int>(page)]);
}

void TFrmCommInst::SetProgress(int value) {
  pbProgress->SetPosition(value);
  pbProgressChange(pbProgress->Position());
}

int TFrmCommInst::Progress() const {
  return pbProgress->Position();
}

void TFrmCommInst::SetUninstallProgress(int value) {
  pbUninstall->SetPosition(value);
}

void TFrmCommInst::SetWaitingInfo(const std::u16string& text) {
  lblWaitingInfo->SetCaption(text);
}

void TFrmCommInst::SetCloseButton(bool enabled, bool visible) {
  imgbtnClose->SetEnabled(enabled);
  imgbtnClose->SetVisible(visible);
}

void TFrmCommInst::SetInstallButtonEnabled(bool enabled) {
  btnInstall->SetEnabled(enabled);
}

std::u16string TFrmCommInst::PathBoxText() {
  return edtPath->Text();
}

void TFrmCommInst::ProcessMessages() {
  installer::ProcessMessages();
}

void TFrmCommInst::ShowMsgBox(const std::u16string& text) {
  installer::ShowMsgBox(text);
}

void TFrmCommInst::ShowPlainMessage(const std::u16string& text) {
  MessageBoxW(Handle(), W(text), W(Caption()), MB_OK);
}

bool TFrmCommInst::ShowConfirmBox(const std::u16string& text, bool yes_is_default) {
  return installer::ShowConfirmBox(text, yes_is_default);
}

bool TFrmCommInst::AskYesNo(const std::u16string& caption, const std::u16string& text) {
  return installer::AskYesNo(Handle(), caption, text);
}

void TFrmCommInst::Quit(ExitCode code) {
  TApplication::Instance().Terminate(ToInt(code));
}

void TFrmCommInst::CloseWindow() {
  program_close_ = true;
  Close();
}

void* TFrmCommInst::OwnerWindow() {
  return Handle();
}

}  // namespace installer
