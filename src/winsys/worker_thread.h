// A worker thread in the toolkit's manner: made suspended, started once, and
// either freeing itself when its work ends or waited for by its owner. The
// workers of the system (report requests, the package download) derive from it.
#ifndef WINSYS_WORKER_THREAD_H_
#define WINSYS_WORKER_THREAD_H_

#include "winsys/scoped_generic.h"

namespace installer {

class TThread {
 public:
  TThread() = default;
  // Waits for a thread that does not free itself. A derived class whose
  // Execute reads its own members must call WaitFor() in its destructor too:
  // those members are gone by the time this one runs.
  virtual ~TThread();
  TThread(const TThread&) = delete;
  TThread& operator=(const TThread&) = delete;

  // A thread that frees itself deletes its object when Execute ends; nobody
  // may touch it after Start().
  void SetFreeOnTerminate(bool value) { free_on_terminate_ = value; }
  // False when the system thread cannot be made; a self-freeing thread is
  // deleted then.
  bool Start();
  // For a thread that does not free itself: waits until Execute has ended.
  void WaitFor();

 protected:
  virtual void Execute() = 0;

 private:
  static unsigned __stdcall ThreadMain(void* self);

  bool free_on_terminate_ = false;
  UniqueHandle thread_;  // held only while the thread does not free itself
};

}  // namespace installer

#endif  // WINSYS_WORKER_THREAD_H_
