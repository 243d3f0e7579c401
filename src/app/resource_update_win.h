// Resources of an executable file on disk (not the running one): reading them
// without running the file, and replacing them through the resource-update
// calls.
#ifndef APP_RESOURCE_UPDATE_WIN_H_
#define APP_RESOURCE_UPDATE_WIN_H_

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "winsys/scoped_generic.h"

namespace installer {

// A module mapped as data only: its code never runs.
struct DataModuleTraits {
  using Type = HMODULE;
  static Type Invalid() { return nullptr; }
  static bool IsValid(Type h) { return h != nullptr; }
  static void Close(Type h) { ::FreeLibrary(h); }
};
using UniqueDataModule = ScopedGeneric<DataModuleTraits>;

UniqueDataModule LoadDataModule(const std::u16string& exe_path);

// The languages a resource exists in; empty when it does not exist.
std::vector<LANGID> ResourceLanguages(HMODULE module,
                                      const std::u16string& type,
                                      const std::u16string& name);

// The bytes of a resource in one language; nullopt when it does not exist.
std::optional<std::string> ReadResource(HMODULE module,
                                        const std::u16string& type,
                                        const std::u16string& name,
                                        LANGID language);

// An open resource update of one executable file. Changes reach the file only
// through Commit(); an update dropped before that leaves the file as it was.
class ResourceUpdate {
 public:
  // Check is_open(); the Windows error is in last_error().
  explicit ResourceUpdate(const std::u16string& exe_path);

  bool is_open() const { return handle_.is_valid(); }
  DWORD last_error() const { return last_error_; }

  // Adds the resource, or replaces it when it exists in that language.
  bool Put(const std::u16string& type,
           const std::u16string& name,
           LANGID language,
           const std::string& bytes);
  bool Remove(const std::u16string& type, const std::u16string& name, LANGID language);
  // Writes every change; the update is closed either way.
  bool Commit();

 private:
  struct Traits {
    using Type = HANDLE;
    static Type Invalid() { return nullptr; }
    static bool IsValid(Type h) { return h != nullptr; }
    static void Close(Type h) { ::EndUpdateResourceW(h, /*fDiscard=*/TRUE); }
  };

  bool Update(const std::u16string& type,
              const std::u16string& name,
              LANGID language,
              const void* data,
              DWORD size);

  ScopedGeneric<Traits> handle_;
  DWORD last_error_ = 0;
};

}  // namespace installer

#endif  // APP_RESOURCE_UPDATE_WIN_H_
