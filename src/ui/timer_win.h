// A timer component: fires OnTimer on the main thread every Interval
// milliseconds while enabled.
#ifndef UI_TIMER_WIN_H_
#define UI_TIMER_WIN_H_

#include <windows.h>

#include <functional>

#include "ui/component.h"

namespace installer {

class TTimer : public Component {
 public:
  TTimer();
  ~TTimer() override;

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  unsigned Interval() const { return interval_; }
  void SetInterval(unsigned milliseconds);

  // Setting the handler starts the timer when it is enabled.
  void SetOnTimer(std::function<void(Component* sender)> handler);

 private:
  std::function<void(Component* sender)> OnTimer;
  static void CALLBACK TimerProc(HWND, UINT, UINT_PTR id, DWORD);
  void Update();

  bool enabled_ = true;
  unsigned interval_ = 1000;
  UINT_PTR id_ = 0;
};

}  // namespace installer

#endif  // UI_TIMER_WIN_H_
