// Shows the message dialogs one after another for the GUI test driver, which
// clicks, types and takes screenshots while each is open.
//   ui_dialog_demo.exe STATUS_FILE STEP...
// Steps: confirm:1 / confirm:0 (ShowConfirmBox with "yes" highlighted or not),
// msgbox:short / msgbox:long (ShowMsgBox), check (the already-installed
// question), drag (a form with a plain and a clickable picture).
// The status file receives, one per line:
//   display <X display>
//   shown <step> <left> <top> <right> <bottom>   whenever the open dialog moves
//   result <step> <value>
#include <windows.h>

#include <shellapi.h>

#include <cstdio>
#include <memory>
#include <string>

#include "common/text.h"
#include "common/wide.h"
#include "ui/application_win.h"
#include "ui/check_if_install_win.h"
#include "ui/message_boxes_win.h"
#include "ui/picture_resource_win.h"
#include "ui/timer_win.h"

namespace installer {
namespace {

FILE* g_status = nullptr;
int g_step = 0;
RECT g_last_rect{};
bool g_reported = false;

void Report(const std::string& line) {
  std::fputs((line + "\n").c_str(), g_status);
  std::fflush(g_status);
}

BOOL CALLBACK FindDialog(HWND hwnd, LPARAM param) {
  wchar_t name[64] = {};
  GetClassNameW(hwnd, name, 64);
  if (IsWindowVisible(hwnd) && std::wstring(name).rfind(L"InstallerForm", 0) == 0) {
    *reinterpret_cast<HWND*>(param) = hwnd;
    return FALSE;
  }
  return TRUE;
}

// Runs inside the dialogs' modal loops.
void ReportOpenDialog(Component*) {
  HWND dialog = nullptr;
  EnumThreadWindows(GetCurrentThreadId(), &FindDialog, reinterpret_cast<LPARAM>(&dialog));
  if (!dialog)
    return;
  RECT rect;
  GetWindowRect(dialog, &rect);
  if (g_reported && EqualRect(&rect, &g_last_rect))
    return;
  g_last_rect = rect;
  g_reported = true;
  Report("shown " + std::to_string(g_step) + " " + std::to_string(rect.left) + " " +
         std::to_string(rect.top) + " " + std::to_string(rect.right) + " " +
         std::to_string(rect.bottom));
}

// A form with a plain picture (a drag handle) and a clickable one (not).
class TFrmDragDemo : public TCommLangForm {
 public:
  static std::unique_ptr<TFrmDragDemo> create() {
    std::unique_ptr<TFrmDragDemo> form(new TFrmDragDemo());
    form->Create(true, true);
    form->DoCreate();
    return form;
  }
  int clicks = 0;

 protected:
  TFrmDragDemo() : TCommLangForm(u"TFrmDragDemo") {}
  void LoadDesign() override {
    SetName(u"FrmDragDemo");
    SetClientSize(300, 200);
    auto* plain = Add<TImage>(nullptr, u"imgPlain");
    plain->SetBounds(10, 10, 100, 80);
    plain->SetStretch(true);
    plain->SetPicture(SolidPicture(0, 160, 0));
    auto* clickable = Add<TImage>(nullptr, u"imgClickable");
    clickable->SetBounds(150, 10, 100, 80);
    clickable->SetStretch(true);
    clickable->SetPicture(SolidPicture(200, 0, 0));
    clickable->OnClick = [this](Component*) { ++clicks; };
  }
};

const char16_t kLongMessage[] =
    u"\u8fd9\u662f\u4e00\u6761\u5f88\u957f\u7684\u63d0\u793a\u4fe1\u606f\uff0c\u5b83\u5fc5\u987b"
    u"\u5728\u6d88\u606f\u6807\u7b7e\u7684\u5bbd\u5ea6\u5185\u81ea\u52a8\u6362\u884c\uff0c\u800c"
    u"\u5bf9\u8bdd\u6846\u4fdd\u6301\u539f\u6765\u7684\u5927\u5c0f\u3002";

std::string RunStep(const std::string& step) {
  if (step == "confirm:1" || step == "confirm:0") {
    // "确定要退出安装吗？"
    return ShowConfirmBox(u"\u786e\u5b9a\u8981\u9000\u51fa\u5b89\u88c5\u5417\uff1f",
                          step == "confirm:1")
               ? "true"
               : "false";
  }
  if (step == "msgbox:short" || step == "msgbox:long") {
    ShowMsgBox(step == "msgbox:long" ? kLongMessage : u"\u78c1\u76d8\u7a7a\u95f4\u4e0d\u8db3");
    return "closed";
  }
  if (step == "check") {
    // "软件已经安装，是否打开软件？"
    auto dialog = TFrmCheckIfInstall::create(
        u"\u8f6f\u4ef6\u5df2\u7ecf\u5b89\u88c5\uff0c\u662f\u5426\u6253\u5f00\u8f6f\u4ef6\uff1f");
    return std::to_string(dialog->ShowModal());
  }
  if (step == "drag") {
    auto dialog = TFrmDragDemo::create();
    const int result = dialog->ShowModal();
    return std::to_string(result) + " clicks " + std::to_string(dialog->clicks);
  }
  return "unknown";
}

}  // namespace
}  // namespace installer

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  using namespace installer;
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (argc < 2)
    return 2;
  g_status = _wfopen(argv[1], L"w");
  if (!g_status)
    return 3;
  char display[256] = {};
  GetEnvironmentVariableA("DISPLAY", display, sizeof(display));
  Report(std::string("display ") + display);

  TApplication& app = TApplication::Instance();
  if (!app.Initialize())
    return 4;
  TTimer watcher;
  watcher.SetInterval(50);
  watcher.SetOnTimer(&ReportOpenDialog);
  for (int i = 2; i < argc; ++i) {
    g_step = i - 2;
    g_reported = false;
    const std::string step = Utf16ToUtf8(FromW(argv[i]));
    Report("result " + std::to_string(g_step) + " " + RunStep(step));
  }
  Report("done");
  std::fclose(g_status);
  LocalFree(argv);
  return 0;
}
