#include "app/resource_update_win.h"

#include "common/text.h"
#include "common/wide.h"

namespace installer {

UniqueDataModule LoadDataModule(const std::u16string& exe_path) {
  return UniqueDataModule(::LoadLibraryExW(
      W(exe_path), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE));
}

ResourceKey::ResourceKey(std::u16string_view text) : text_(AsciiUpperCase(text)) {}

ResourceKey ResourceKey::FromWin32(const wchar_t* key) {
  ResourceKey result;
  if (IS_INTRESOURCE(key))
    result.id_ = static_cast<WORD>(reinterpret_cast<ULONG_PTR>(key));
  else
    result.text_ = FromW(key);
  return result;
}

const wchar_t* ResourceKey::get() const {
  return id_ ? MAKEINTRESOURCEW(id_) : W(text_);
}

namespace {

struct Enumeration {
  HMODULE module;
  std::vector<ResourceEntry>* entries;
  const ResourceKey* type = nullptr;
  const ResourceKey* name = nullptr;
};

BOOL CALLBACK OnLanguage(HMODULE, LPCWSTR, LPCWSTR, WORD language, LONG_PTR param) {
  auto* walk = reinterpret_cast<Enumeration*>(param);
  HRSRC found = ::FindResourceExW(walk->module, walk->type->get(), walk->name->get(), language);
  HGLOBAL loaded = found ? ::LoadResource(walk->module, found) : nullptr;
  const char* data = loaded ? static_cast<const char*>(::LockResource(loaded)) : nullptr;
  const DWORD size = found ? ::SizeofResource(walk->module, found) : 0;
  walk->entries->push_back(
      {*walk->type, *walk->name, language, data ? std::string(data, size) : std::string()});
  return TRUE;
}

BOOL CALLBACK OnName(HMODULE module, LPCWSTR, LPWSTR name, LONG_PTR param) {
  auto* walk = reinterpret_cast<Enumeration*>(param);
  const ResourceKey key = ResourceKey::FromWin32(name);
  walk->name = &key;
  ::EnumResourceLanguagesW(module, walk->type->get(), key.get(), OnLanguage, param);
  walk->name = nullptr;
  return TRUE;
}

BOOL CALLBACK OnType(HMODULE module, LPWSTR type, LONG_PTR param) {
  auto* walk = reinterpret_cast<Enumeration*>(param);
  const ResourceKey key = ResourceKey::FromWin32(type);
  walk->type = &key;
  ::EnumResourceNamesW(module, key.get(), OnName, param);
  walk->type = nullptr;
  return TRUE;
}

BOOL CALLBACK CollectLanguage(HMODULE, LPCWSTR, LPCWSTR, WORD language, LONG_PTR param) {
  reinterpret_cast<std::vector<LANGID>*>(param)->push_back(language);
  return TRUE;
}

}  // namespace

std::vector<ResourceEntry> ReadAllResources(HMODULE module) {
  std::vector<ResourceEntry> entries;
  Enumeration walk{module, &entries};
  ::EnumResourceTypesW(module, OnType, reinterpret_cast<LONG_PTR>(&walk));
  return entries;
}

std::vector<LANGID> ResourceLanguages(HMODULE module,
                                      const ResourceKey& type,
                                      const ResourceKey& name) {
  std::vector<LANGID> languages;
  // Fails with ERROR_RESOURCE_TYPE_NOT_FOUND / _NAME_NOT_FOUND when absent,
  // which is the empty answer.
  ::EnumResourceLanguagesW(module, type.get(), name.get(), CollectLanguage,
                           reinterpret_cast<LONG_PTR>(&languages));
  return languages;
}

ResourceRewrite::ResourceRewrite(const std::u16string& exe_path)
    : handle_(::BeginUpdateResourceW(W(exe_path), /*bDeleteExistingResources=*/TRUE)) {
  if (!handle_)
    last_error_ = ::GetLastError();
}

bool ResourceRewrite::Put(const ResourceKey& type,
                          const ResourceKey& name,
                          LANGID language,
                          const std::string& bytes) {
  if (::UpdateResourceW(handle_.get(), type.get(), name.get(), language,
                        const_cast<char*>(bytes.data()), static_cast<DWORD>(bytes.size())))
    return true;
  last_error_ = ::GetLastError();
  return false;
}

bool ResourceRewrite::Commit() {
  if (::EndUpdateResourceW(handle_.release(), /*fDiscard=*/FALSE))
    return true;
  last_error_ = ::GetLastError();
  return false;
}

}  // namespace installer
