#include "winsys/main_thread_call.h"

#include <windows.h>

#include <atomic>
#include <memory>

#include "winsys/message_pump.h"
#include "winsys/scoped_generic.h"

namespace installer {
namespace {

constexpr UINT kRunStepMessage = WM_APP + 0x4D54;  // 'MT'
constexpr wchar_t kWindowClass[] = L"InstallerMainThreadCall";

// One queued step. The worker owns the step itself; the main thread only runs
// it if it wins the race against the worker giving up, so a step never runs
// after its worker has left.
struct PendingCall {
  enum State : int { kQueued, kRunning, kAbandoned };
  const std::function<void()>* step = nullptr;
  HANDLE done = nullptr;  // the worker's event; signalled once the step has run
  std::atomic<int> state{kQueued};
};

// Process-wide state. Intentionally never destroyed: workers may still look at
// it while the process runs its exit handlers.
struct HandOver {
  std::atomic<DWORD> main_thread_id{0};
  std::atomic<HWND> window{nullptr};
  UniqueHandle main_thread;  // SYNCHRONIZE access: signalled when it ends
  UniqueHandle closing;      // manual reset: set by ShutdownMainThreadCalls
};

HandOver& State() {
  static HandOver* state = new HandOver();
  return *state;
}

// Each worker reuses one auto-reset event for all its hand-overs: creating an
// event per step costs a kernel round trip on every progress notification.
HANDLE ThreadDoneEvent() {
  thread_local UniqueHandle event(CreateEventW(nullptr, FALSE, FALSE, nullptr));
  return event.get();
}

void RunPending(std::shared_ptr<PendingCall>* message_payload) {
  std::unique_ptr<std::shared_ptr<PendingCall>> owner(message_payload);
  PendingCall& call = **owner;
  int expected = PendingCall::kQueued;
  if (!call.state.compare_exchange_strong(expected, PendingCall::kRunning))
    return;
  (*call.step)();
  SetEvent(call.done);
}

LRESULT CALLBACK HandOverWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == kRunStepMessage) {
    RunPending(reinterpret_cast<std::shared_ptr<PendingCall>*>(lparam));
    return 0;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

// Drops the steps still queued for `window`: their workers are released by the
// closing event and must find their calls abandoned.
void DropQueuedSteps(HWND window) {
  MSG msg;
  while (PeekMessageW(&msg, window, kRunStepMessage, kRunStepMessage, PM_REMOVE)) {
    std::unique_ptr<std::shared_ptr<PendingCall>> owner(
        reinterpret_cast<std::shared_ptr<PendingCall>*>(msg.lParam));
    int expected = PendingCall::kQueued;
    (*owner)->state.compare_exchange_strong(expected, PendingCall::kAbandoned);
  }
}

}  // namespace

bool InitMainThreadCalls() {
  HandOver& state = State();
  const DWORD self = GetCurrentThreadId();
  if (state.window.load() != nullptr) {
    if (state.main_thread_id.load() == self)
      return true;
    // A main thread that ended without shutting down leaves its state behind.
    if (!state.main_thread || WaitForSingleObject(state.main_thread.get(), 0) != WAIT_OBJECT_0) {
      return false;
    }
  }

  HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW window_class = {};
  window_class.cbSize = sizeof(window_class);
  window_class.lpfnWndProc = HandOverWindowProc;
  window_class.hInstance = instance;
  window_class.lpszClassName = kWindowClass;
  if (!RegisterClassExW(&window_class) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
    return false;
  }
  HWND window = CreateWindowExW(0, kWindowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                instance, nullptr);
  if (!window)
    return false;

  state.main_thread.reset(OpenThread(SYNCHRONIZE, FALSE, self));
  if (!state.closing)
    state.closing.reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  if (!state.closing) {
    DestroyWindow(window);
    return false;
  }
  ResetEvent(state.closing.get());
  state.main_thread_id.store(self);
  state.window.store(window);
  return true;
}

void ShutdownMainThreadCalls() {
  HandOver& state = State();
  if (!IsMainThread())
    return;
  HWND window = state.window.exchange(nullptr);
  if (!window)
    return;
  SetEvent(state.closing.get());
  DropQueuedSteps(window);
  DestroyWindow(window);
  state.main_thread_id.store(0);
}

bool IsMainThread() {
  const DWORD id = State().main_thread_id.load();
  return id != 0 && id == GetCurrentThreadId();
}

bool RunOnMainThread(const std::function<void()>& step) {
  HandOver& state = State();
  if (IsMainThread()) {
    step();
    return true;
  }
  HWND window = state.window.load();
  HANDLE done = ThreadDoneEvent();
  if (!window || !done || WaitForSingleObject(state.closing.get(), 0) == WAIT_OBJECT_0) {
    return false;
  }

  auto call = std::make_shared<PendingCall>();
  call->step = &step;
  call->done = done;
  auto payload = std::make_unique<std::shared_ptr<PendingCall>>(call);
  if (!PostMessageW(window, kRunStepMessage, 0, reinterpret_cast<LPARAM>(payload.get()))) {
    return false;
  }
  payload.release();  // the window procedure or DropQueuedSteps frees it

  HANDLE waits[3] = {done, state.closing.get(), state.main_thread.get()};
  const DWORD count = state.main_thread ? 3 : 2;
  if (WaitForMultipleObjects(count, waits, FALSE, INFINITE) == WAIT_OBJECT_0)
    return true;
  int expected = PendingCall::kQueued;
  if (call->state.compare_exchange_strong(expected, PendingCall::kAbandoned))
    return false;
  // The shutdown dropped the step from the queue before we could: it never runs.
  if (expected == PendingCall::kAbandoned)
    return false;
  // The main thread is running the step right now. It finishes it unless the
  // main thread itself ends meanwhile, in which case nobody ever will.
  HANDLE running_waits[2] = {done, state.main_thread.get()};
  return WaitForMultipleObjects(count - 1, running_waits, FALSE, INFINITE) == WAIT_OBJECT_0;
}

bool PumpMessagesUntil(const std::function<bool()>& done, uint32_t timeout_ms) {
  // Conditions that other threads change without a message are looked at
  // again after this long at the latest.
  constexpr DWORD kRecheckMs = 20;
  const ULONGLONG start = GetTickCount64();
  for (;;) {
    if (done())
      return true;
    if (!ProcessMessages())
      return false;
    if (done())
      return true;
    DWORD wait = kRecheckMs;
    if (timeout_ms != UINT32_MAX) {
      const ULONGLONG spent = GetTickCount64() - start;
      if (spent >= timeout_ms)
        return false;
      if (timeout_ms - spent < wait)
        wait = static_cast<DWORD>(timeout_ms - spent);
    }
    MsgWaitForMultipleObjectsEx(0, nullptr, wait, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
  }
}

}  // namespace installer
