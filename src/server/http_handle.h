// Owner of a WinHTTP handle (session, connection or request).
#ifndef SERVER_HTTP_HANDLE_H_
#define SERVER_HTTP_HANDLE_H_

#include <windows.h>
#include <winhttp.h>

#include "winsys/scoped_generic.h"

namespace installer {

struct HinternetTraits {
  using Type = HINTERNET;
  static Type Invalid() { return nullptr; }
  static bool IsValid(Type h) { return h != nullptr; }
  static void Close(Type h) { WinHttpCloseHandle(h); }
};
using UniqueHinternet = ScopedGeneric<HinternetTraits>;

}  // namespace installer

#endif  // SERVER_HTTP_HANDLE_H_
