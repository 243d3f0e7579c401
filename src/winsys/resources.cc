#include "winsys/resources.h"

#include <windows.h>

#include <algorithm>

#include "common/error.h"
#include "common/text.h"
#include "common/wide.h"
#include "winsys/scoped_generic.h"

namespace installer {
namespace {

struct ResourceView {
  const char* data = nullptr;
  size_t size = 0;
  bool found = false;
};

// Resources of the executable's own module stay mapped for the life of the
// process, so the view needs no owner.
ResourceView FindModuleResource(const std::u16string& name, const std::u16string& type) {
  HMODULE module = ::GetModuleHandleW(nullptr);
  HRSRC info = ::FindResourceW(module, W(name), W(type));
  if (!info)
    return {};
  HGLOBAL loaded = ::LoadResource(module, info);
  if (!loaded)
    return {};
  ResourceView view;
  view.data = static_cast<const char*>(::LockResource(loaded));
  view.size = view.data ? ::SizeofResource(module, info) : 0;
  view.found = true;
  return view;
}

[[noreturn]] void RaiseResourceNotFound(const std::u16string& name) {
  throw Exception(u"Resource " + name + u" not found");
}

std::string LoadPng(const std::u16string& name, const std::u16string& type) {
  static constexpr char kPngSignature[] = "\x89PNG\r\n\x1a\n";
  std::string bytes = LoadResourceBytes(name, type);
  if (bytes.compare(0, 8, kPngSignature, 8) != 0)
    throw Exception(u"Resource " + name + u" is not a PNG image");
  return bytes;
}

}  // namespace

bool ResourceExists(const std::u16string& name, const std::u16string& type) {
  return FindModuleResource(name, type).found;
}

std::string LoadResourceBytes(const std::u16string& name, const std::u16string& type) {
  ResourceView view = FindModuleResource(name, type);
  if (!view.found)
    RaiseResourceNotFound(name);
  return std::string(view.data, view.size);
}

std::u16string NormalizeTextLines(std::string_view utf8) {
  static constexpr std::string_view kBom = "\xEF\xBB\xBF";
  if (utf8.substr(0, kBom.size()) == kBom)
    utf8.remove_prefix(kBom.size());
  const std::u16string text = Utf8ToUtf16(utf8);
  std::u16string result;
  result.reserve(text.size() + text.size() / 16 + 2);
  size_t i = 0;
  while (i < text.size()) {
    size_t end = text.find_first_of(u"\r\n", i);
    if (end == std::u16string::npos)
      end = text.size();
    result.append(text, i, end - i);
    result += u"\r\n";
    if (end == text.size())
      break;
    i = end + 1;
    if (text[end] == u'\r' && i < text.size() && text[i] == u'\n')
      ++i;
  }
  return result;
}

std::u16string LoadResourceText(const std::u16string& name, const std::u16string& type) {
  return NormalizeTextLines(LoadResourceBytes(name, type));
}

std::string LoadResourceImage(const std::u16string& name, const std::u16string& type) {
  return LoadPng(name, type);
}

std::string LoadResourcePicture(const std::u16string& name, const std::u16string& type) {
  return LoadPng(name, type);
}

bool ExtractResourceToFile(const std::u16string& name,
                           const std::u16string& type,
                           const std::u16string& file_name) {
  ::DeleteFileW(W(file_name));
  const std::string bytes = LoadResourceBytes(name, type);
  UniqueHandle file(::CreateFileW(W(file_name), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file)
    throw Exception(u"Cannot create file \"" + file_name + u"\"");
  size_t written_total = 0;
  while (written_total < bytes.size()) {
    const DWORD chunk =
        static_cast<DWORD>(std::min<size_t>(bytes.size() - written_total, 1u << 30));
    DWORD written = 0;
    if (!::WriteFile(file.get(), bytes.data() + written_total, chunk, &written, nullptr) ||
        written == 0) {
      throw Exception(u"Cannot write file \"" + file_name + u"\"");
    }
    written_total += written;
  }
  file.reset();
  return ::GetFileAttributesW(W(file_name)) != INVALID_FILE_ATTRIBUTES;
}

}  // namespace installer
