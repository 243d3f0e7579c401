#include "winsys/worker_thread.h"

#include <process.h>

namespace installer {

TThread::~TThread() {
  WaitFor();
}

bool TThread::Start() {
  // Read before the thread runs: a self-freeing thread may be gone at once.
  const bool free_on_terminate = free_on_terminate_;
  const uintptr_t handle = _beginthreadex(nullptr, 0, &TThread::ThreadMain, this, 0, nullptr);
  if (handle == 0) {
    if (free_on_terminate)
      delete this;
    return false;
  }
  UniqueHandle owned(reinterpret_cast<HANDLE>(handle));
  if (!free_on_terminate)
    thread_ = std::move(owned);
  return true;
}

void TThread::WaitFor() {
  if (!thread_)
    return;
  WaitForSingleObject(thread_.get(), INFINITE);
  thread_.reset();
}

unsigned __stdcall TThread::ThreadMain(void* self) {
  auto* thread = static_cast<TThread*>(self);
  const bool free_on_terminate = thread->free_on_terminate_;
  thread->Execute();
  if (free_on_terminate)
    delete thread;
  return 0;
}

}  // namespace installer
