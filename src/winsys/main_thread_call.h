// The synchronous hand-over from worker threads to the main (GUI) thread.
//
// A worker queues a step and waits until the main thread has run it. The main
// thread runs queued steps whenever it handles window messages: the message
// loop, ProcessMessages() in any waiting loop, and modal loops (message boxes,
// dialogs) alike, because each step travels as a message to a hidden
// message-only window owned by the main thread.
//
// Usage, on the main thread:
//   MainThreadCallScope main_thread_calls;   // before the first worker starts
//   ... message loop ...
//   // leaving the scope releases workers still waiting.
// On a worker:
//   RunOnMainThread([&] { progress_bar.SetPosition(n); });
#ifndef WINSYS_MAIN_THREAD_CALL_H_
#define WINSYS_MAIN_THREAD_CALL_H_

#include <cstdint>
#include <functional>

namespace installer {

// Makes the calling thread the one that runs handed-over steps: creates the
// hidden window. Returns false when the window cannot be made or another
// thread is already the main thread. Calling it again on the same thread is
// harmless.
bool InitMainThreadCalls();

// Stops the hand-over: steps queued but not yet run are dropped, their workers
// and every later caller return false at once. Call on the main thread when
// its message handling ends, so that no worker waits for a thread that will
// never look at its messages again.
void ShutdownMainThreadCalls();

// Runs `step` on the main thread and returns once it has run. On the main
// thread itself the step runs at once. Returns false, without running the
// step, when the hand-over is not set up, has been shut down, or the main
// thread has ended; a worker therefore never waits for a process that is
// going away. A step must not throw.
bool RunOnMainThread(const std::function<void()>& step);

// True on the thread that runs the handed-over steps.
bool IsMainThread();

// Handles window messages on the main thread until `done()` is true, sleeping
// in between until a message arrives, so that handed-over steps run without
// delay and without spinning (a spinning wait slows the worker it waits for).
// `done()` is also looked at every 20 ms. Returns false when a quit message is pending (it stays
// queued for the message loop) or when `timeout_ms` (if not UINT32_MAX) has passed.
bool PumpMessagesUntil(const std::function<bool()>& done, uint32_t timeout_ms = UINT32_MAX);

// Sets up the hand-over for its lifetime.
class MainThreadCallScope {
 public:
  MainThreadCallScope() : ok_(InitMainThreadCalls()) {}
  ~MainThreadCallScope() {
    if (ok_)
      ShutdownMainThreadCalls();
  }
  MainThreadCallScope(const MainThreadCallScope&) = delete;
  MainThreadCallScope& operator=(const MainThreadCallScope&) = delete;
  bool ok() const { return ok_; }

 private:
  bool ok_;
};

}  // namespace installer

#endif  // WINSYS_MAIN_THREAD_CALL_H_
