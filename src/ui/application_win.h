// The application object: GDI+, the main-thread hand-over, the forms it
// creates, the message loop and the default error display.
#ifndef UI_APPLICATION_WIN_H_
#define UI_APPLICATION_WIN_H_

#include <exception>
#include <memory>
#include <vector>

#include "ui/form_win.h"
#include "ui/picture_win.h"
#include "winsys/main_thread_call.h"

namespace installer {

class TApplication {
 public:
  static TApplication& Instance();

  // Sets up drawing and the hand-over of worker steps; false when GDI+ fails.
  bool Initialize();
  // The first form created becomes the main form; closing it ends the
  // application. Forms are built from their design, then their creation
  // event runs.
  template <typename T, typename... Args>
  T* CreateForm(Args&&... args) {
    auto form = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = form.get();
    forms_.push_back(std::move(form));
    if (!main_form_)
      main_form_ = raw;
    raw->CreateFromDesign();
    return raw;
  }
  TForm* MainForm() const { return main_form_; }
  // Lets the main form own the taskbar button (it is shown, not hidden).
  bool MainFormOnTaskbar() const { return true; }

  // Shows the main form and handles messages until the application quits.
  // Returns the quit message's exit code.
  int Run();
  // Handles every pending message; false when a quit is pending.
  bool ProcessMessages();
  // Ends the message loop with the exit code.
  void Terminate(int exit_code = 0);
  bool Terminated() const { return terminated_; }
  // The default display of an error that escaped an event handler.
  void ShowException(const std::exception& error);
  // Frees the forms (the main form last).
  void DestroyForms();

 private:
  TApplication() = default;

  std::unique_ptr<GdiplusSession> gdiplus_;
  std::unique_ptr<MainThreadCallScope> main_thread_calls_;
  std::vector<std::unique_ptr<TForm>> forms_;
  TForm* main_form_ = nullptr;
  bool terminated_ = false;
  bool show_main_form_ = true;

 public:
  // A run that must not show its window (automatic install) clears this.
  void SetShowMainForm(bool show) { show_main_form_ = show; }
};

}  // namespace installer

#endif  // UI_APPLICATION_WIN_H_
