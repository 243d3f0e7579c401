// COM for the calling thread for as long as the object lives; balances only a
// start of its own, so it nests inside a thread that already has COM.
#ifndef WINSYS_SCOPED_COM_INIT_H_
#define WINSYS_SCOPED_COM_INIT_H_

#include <objbase.h>

namespace installer {

class ScopedComInit {
 public:
  ScopedComInit() : hr_(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
  ScopedComInit(const ScopedComInit&) = delete;
  ScopedComInit& operator=(const ScopedComInit&) = delete;
  ~ScopedComInit() {
    if (SUCCEEDED(hr_))
      ::CoUninitialize();
  }

 private:
  HRESULT hr_;
};

}  // namespace installer

#endif  // WINSYS_SCOPED_COM_INIT_H_
