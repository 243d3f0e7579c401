// Owners for Win32 resources: one move-only type per kind of handle, so that no
// handle is ever closed by hand on an early-return path.
//
//   struct ServiceHandleTraits {
//     using Type = SC_HANDLE;
//     static Type Invalid() { return nullptr; }
//     static bool IsValid(Type h) { return h != nullptr; }
//     static void Close(Type h) { CloseServiceHandle(h); }
//   };
//   using UniqueServiceHandle = ScopedGeneric<ServiceHandleTraits>;
#ifndef WINSYS_SCOPED_GENERIC_H_
#define WINSYS_SCOPED_GENERIC_H_

#include <windows.h>

#include <utility>

namespace installer {

template <typename Traits>
class ScopedGeneric {
 public:
  using Type = typename Traits::Type;

  ScopedGeneric() = default;
  explicit ScopedGeneric(Type value) : value_(value) {}
  ScopedGeneric(ScopedGeneric&& other) noexcept : value_(other.release()) {}
  ScopedGeneric& operator=(ScopedGeneric&& other) noexcept {
    if (this != &other) reset(other.release());
    return *this;
  }
  ScopedGeneric(const ScopedGeneric&) = delete;
  ScopedGeneric& operator=(const ScopedGeneric&) = delete;
  ~ScopedGeneric() { reset(); }

  Type get() const { return value_; }
  bool is_valid() const { return Traits::IsValid(value_); }
  explicit operator bool() const { return is_valid(); }

  void reset(Type value = Traits::Invalid()) {
    if (Traits::IsValid(value_)) Traits::Close(value_);
    value_ = value;
  }
  Type release() { return std::exchange(value_, Traits::Invalid()); }
  // For out-parameters of Win32 calls: closes what is held first.
  Type* receive() {
    reset();
    return &value_;
  }

 private:
  Type value_ = Traits::Invalid();
};

struct HandleTraits {
  using Type = HANDLE;
  static Type Invalid() { return nullptr; }
  static bool IsValid(Type h) { return h != nullptr && h != INVALID_HANDLE_VALUE; }
  static void Close(Type h) { ::CloseHandle(h); }
};

// A kernel handle: file, process, thread, event, snapshot, token...
using UniqueHandle = ScopedGeneric<HandleTraits>;

}  // namespace installer

#endif  // WINSYS_SCOPED_GENERIC_H_
