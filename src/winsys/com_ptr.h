// Owners for COM objects and shell item lists.
#ifndef WINSYS_COM_PTR_H_
#define WINSYS_COM_PTR_H_

#include <objbase.h>
#include <shtypes.h>
#include <windows.h>

#include <utility>

#include "winsys/scoped_generic.h"

namespace installer {

// Holds one reference to a COM interface and releases it.
template <typename Interface>
class ComPtr {
 public:
  ComPtr() = default;
  ComPtr(ComPtr&& other) noexcept : ptr_(std::exchange(other.ptr_, nullptr)) {}
  ComPtr& operator=(ComPtr&& other) noexcept {
    if (this != &other) {
      reset();
      ptr_ = std::exchange(other.ptr_, nullptr);
    }
    return *this;
  }
  ComPtr(const ComPtr&) = delete;
  ComPtr& operator=(const ComPtr&) = delete;
  ~ComPtr() { reset(); }

  Interface* get() const { return ptr_; }
  Interface* operator->() const { return ptr_; }
  explicit operator bool() const { return ptr_ != nullptr; }
  void reset() {
    if (ptr_)
      std::exchange(ptr_, nullptr)->Release();
  }
  // For the out-parameter of CoCreateInstance and QueryInterface.
  void** receive() {
    reset();
    return reinterpret_cast<void**>(&ptr_);
  }

  template <typename Other>
  HRESULT As(ComPtr<Other>* other) const {
    return ptr_->QueryInterface(__uuidof(Other), other->receive());
  }

 private:
  Interface* ptr_ = nullptr;
};

struct ItemIdListTraits {
  using Type = PIDLIST_ABSOLUTE;
  static Type Invalid() { return nullptr; }
  static bool IsValid(Type list) { return list != nullptr; }
  static void Close(Type list) { ::CoTaskMemFree(list); }
};
// A shell item id list from the shell's allocator.
using UniqueItemIdList = ScopedGeneric<ItemIdListTraits>;

}  // namespace installer

#endif  // WINSYS_COM_PTR_H_
