// Resources of an executable file on disk (not the running one): reading them
// without running the file, and rewriting them through the resource-update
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

// A resource type or name: a number or a text, as Windows has both.
class ResourceKey {
 public:
  // Texts are upper-cased: the resource compiler stores them so and the
  // lookups upper-case what they are asked for, so only that form is found.
  explicit ResourceKey(std::u16string_view text);
  explicit ResourceKey(WORD id) : id_(id) {}
  // From an enumeration callback: either form.
  static ResourceKey FromWin32(const wchar_t* key);

  const wchar_t* get() const;
  bool operator==(const ResourceKey& other) const {
    return id_ == other.id_ && text_ == other.text_;
  }

 private:
  ResourceKey() = default;
  WORD id_ = 0;  // 0: a text
  std::u16string text_;
};

struct ResourceEntry {
  ResourceKey type;
  ResourceKey name;
  LANGID language;
  std::string bytes;
};

// Every resource of the module, in every language.
std::vector<ResourceEntry> ReadAllResources(HMODULE module);

// The languages a resource exists in; empty when it does not exist.
std::vector<LANGID> ResourceLanguages(HMODULE module,
                                      const ResourceKey& type,
                                      const ResourceKey& name);

// An open resource update of one executable file that starts from no
// resources at all: the caller writes every resource the file is to keep.
// (Deleting single resources through the update calls is not honoured
// everywhere, so a full rewrite is the one way that behaves the same on every
// system.) Changes reach the file only through Commit(); an update dropped
// before that leaves the file as it was.
class ResourceRewrite {
 public:
  // Check is_open(); the Windows error is in last_error().
  explicit ResourceRewrite(const std::u16string& exe_path);

  bool is_open() const { return handle_.is_valid(); }
  DWORD last_error() const { return last_error_; }

  bool Put(const ResourceKey& type,
           const ResourceKey& name,
           LANGID language,
           const std::string& bytes);
  // Writes every change; the update is closed either way.
  bool Commit();

 private:
  struct Traits {
    using Type = HANDLE;
    static Type Invalid() { return nullptr; }
    static bool IsValid(Type h) { return h != nullptr; }
    static void Close(Type h) { ::EndUpdateResourceW(h, /*fDiscard=*/TRUE); }
  };

  ScopedGeneric<Traits> handle_;
  DWORD last_error_ = 0;
};

}  // namespace installer

#endif  // APP_RESOURCE_UPDATE_WIN_H_
