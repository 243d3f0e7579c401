#include "ui/timer_win.h"

#include <map>

namespace installer {
namespace {

std::map<UINT_PTR, TTimer*>& LiveTimers() {
  static std::map<UINT_PTR, TTimer*> timers;
  return timers;
}

}  // namespace

TTimer::TTimer() : Component(u"TTimer") {}

TTimer::~TTimer() {
  enabled_ = false;
  Update();
}

void TTimer::SetEnabled(bool enabled) {
  enabled_ = enabled;
  Update();
}

void TTimer::SetInterval(unsigned milliseconds) {
  interval_ = milliseconds;
  Update();
}

void TTimer::SetOnTimer(std::function<void(Component* sender)> handler) {
  OnTimer = std::move(handler);
  Update();
}

void TTimer::Update() {
  if (id_) {
    KillTimer(nullptr, id_);
    LiveTimers().erase(id_);
    id_ = 0;
  }
  if (enabled_ && interval_ > 0 && OnTimer) {
    id_ = SetTimer(nullptr, 0, interval_, &TTimer::TimerProc);
    if (id_)
      LiveTimers()[id_] = this;
  }
}

void CALLBACK TTimer::TimerProc(HWND, UINT, UINT_PTR id, DWORD) {
  auto it = LiveTimers().find(id);
  if (it != LiveTimers().end() && it->second->OnTimer)
    it->second->OnTimer(it->second);
}

}  // namespace installer
