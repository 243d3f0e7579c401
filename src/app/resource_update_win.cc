#include "app/resource_update_win.h"

#include "common/text.h"
#include "common/wide.h"

namespace installer {

UniqueDataModule LoadDataModule(const std::u16string& exe_path) {
  return UniqueDataModule(::LoadLibraryExW(
      W(exe_path), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE));
}

namespace {

BOOL CALLBACK CollectLanguage(HMODULE, LPCWSTR, LPCWSTR, WORD language, LONG_PTR param) {
  reinterpret_cast<std::vector<LANGID>*>(param)->push_back(language);
  return TRUE;
}

}  // namespace

std::vector<LANGID> ResourceLanguages(HMODULE module,
                                      const std::u16string& type,
                                      const std::u16string& name) {
  std::vector<LANGID> languages;
  // Fails with ERROR_RESOURCE_TYPE_NOT_FOUND / _NAME_NOT_FOUND when absent,
  // which is the empty answer.
  ::EnumResourceLanguagesW(module, W(type), W(name), CollectLanguage,
                           reinterpret_cast<LONG_PTR>(&languages));
  return languages;
}

std::optional<std::string> ReadResource(HMODULE module,
                                        const std::u16string& type,
                                        const std::u16string& name,
                                        LANGID language) {
  HRSRC found = ::FindResourceExW(module, W(type), W(name), language);
  if (!found)
    return std::nullopt;
  HGLOBAL loaded = ::LoadResource(module, found);
  const void* data = loaded ? ::LockResource(loaded) : nullptr;
  const DWORD size = ::SizeofResource(module, found);
  if (!data && size != 0)
    return std::nullopt;
  return std::string(static_cast<const char*>(data), size);
}

ResourceUpdate::ResourceUpdate(const std::u16string& exe_path)
    : handle_(::BeginUpdateResourceW(W(exe_path), /*bDeleteExistingResources=*/FALSE)) {
  if (!handle_)
    last_error_ = ::GetLastError();
}

bool ResourceUpdate::Update(const std::u16string& type,
                            const std::u16string& name,
                            LANGID language,
                            const void* data,
                            DWORD size) {
  // The update calls store a name as given, while the lookups upper-case the name
  // they are asked for (and the resource compiler stores upper case): only an
  // upper-case name is found whatever case the program asks in.
  const std::u16string upper_type = AsciiUpperCase(type);
  const std::u16string upper_name = AsciiUpperCase(name);
  if (::UpdateResourceW(handle_.get(), W(upper_type), W(upper_name), language,
                        const_cast<void*>(data), size))
    return true;
  last_error_ = ::GetLastError();
  return false;
}

bool ResourceUpdate::Put(const std::u16string& type,
                         const std::u16string& name,
                         LANGID language,
                         const std::string& bytes) {
  return Update(type, name, language, bytes.data(), static_cast<DWORD>(bytes.size()));
}

bool ResourceUpdate::Remove(const std::u16string& type,
                            const std::u16string& name,
                            LANGID language) {
  return Update(type, name, language, nullptr, 0);
}

bool ResourceUpdate::Commit() {
  if (::EndUpdateResourceW(handle_.release(), /*fDiscard=*/FALSE))
    return true;
  last_error_ = ::GetLastError();
  return false;
}

}  // namespace installer
