#include "app/brand_win.h"

#include <windows.h>

#include <optional>
#include <vector>

#include "app/product_folder.h"
#include "app/resource_update_win.h"
#include "common/text.h"
#include "common/wide.h"
#include "winsys/scoped_generic.h"

namespace installer {
namespace {

const std::u16string kType(kFileResourceType);

std::u16string WindowsErrorText(DWORD error) {
  wchar_t* text = nullptr;
  const DWORD size = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::u16string message = u"Windows error " + Ascii(std::to_string(error));
  if (size && text) {
    std::u16string detail = FromW(text, size);
    // The tool's reason is one line, whatever the system's message looks like.
    for (char16_t& c : detail) {
      if (c == u'\r' || c == u'\n')
        c = u' ';
    }
    while (!detail.empty() && (detail.back() == u' ' || detail.back() == u'.'))
      detail.pop_back();
    if (!detail.empty())
      message += u" (" + detail + u")";
  }
  ::LocalFree(text);
  return message;
}

BrandResult Refused(std::u16string message) {
  return {BrandExitCode::kRefused, std::move(message)};
}

BrandResult WriteFailed(std::u16string message) {
  return {BrandExitCode::kWriteFailed, std::move(message)};
}

std::u16string JoinPath(std::u16string folder, std::u16string_view name) {
  while (!folder.empty() && (folder.back() == u'\\' || folder.back() == u'/'))
    folder.pop_back();
  return folder + u"\\" + std::u16string(name);
}

std::u16string FullPath(const std::u16string& path) {
  std::u16string full(MAX_PATH, u'\0');
  DWORD size = ::GetFullPathNameW(W(path), static_cast<DWORD>(full.size()), W(full), nullptr);
  if (size >= full.size()) {
    full.resize(size);
    size = ::GetFullPathNameW(W(path), size, W(full), nullptr);
  }
  full.resize(size);
  return size ? full : path;
}

// Identity of an existing file, so that two spellings of one file (case, short
// names, links) are still recognised as the same.
std::optional<BY_HANDLE_FILE_INFORMATION> FileIdentity(const std::u16string& path) {
  UniqueHandle file(::CreateFileW(W(path), 0,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  BY_HANDLE_FILE_INFORMATION info = {};
  if (!file || !::GetFileInformationByHandle(file.get(), &info))
    return std::nullopt;
  return info;
}

bool IsSameFile(const std::u16string& a, const std::u16string& b) {
  const std::u16string full_a = FullPath(a);
  const std::u16string full_b = FullPath(b);
  if (::CompareStringOrdinal(W(full_a), -1, W(full_b), -1, /*bIgnoreCase=*/TRUE) == CSTR_EQUAL)
    return true;
  const auto id_a = FileIdentity(a);
  const auto id_b = FileIdentity(b);
  return id_a && id_b && id_a->dwVolumeSerialNumber == id_b->dwVolumeSerialNumber &&
         id_a->nFileIndexHigh == id_b->nFileIndexHigh && id_a->nFileIndexLow == id_b->nFileIndexLow;
}

struct FileRead {
  std::optional<std::string> bytes;  // nullopt: the file does not exist
  std::u16string error;              // not empty: it exists but cannot be read
};

FileRead ReadWholeFile(const std::u16string& path) {
  const DWORD attributes = ::GetFileAttributesW(W(path));
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD error = ::GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
      return {};
    return {std::nullopt, WindowsErrorText(error)};
  }
  if (attributes & FILE_ATTRIBUTE_DIRECTORY)
    return {std::nullopt, u"a folder, not a file"};
  UniqueHandle file(::CreateFileW(W(path), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
  LARGE_INTEGER size = {};
  if (!file || !::GetFileSizeEx(file.get(), &size))
    return {std::nullopt, WindowsErrorText(::GetLastError())};
  if (size.QuadPart > 0x7FFFFFFF)
    return {std::nullopt, u"too large to embed"};
  std::string bytes(static_cast<size_t>(size.QuadPart), '\0');
  DWORD done = 0;
  if (!bytes.empty() &&
      (!::ReadFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &done, nullptr) ||
       done != bytes.size())) {
    return {std::nullopt, WindowsErrorText(::GetLastError())};
  }
  return {std::move(bytes), {}};
}

struct ProductFile {
  const BrandingFile* file;
  std::optional<std::string> bytes;  // nullopt: not in the product folder
};

// Reads and checks every known file of the product folder; the first bad one
// refuses the whole folder.
BrandResult ReadProductFolder(const std::u16string& product_dir, std::vector<ProductFile>* files) {
  const DWORD attributes = ::GetFileAttributesW(W(product_dir));
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY))
    return Refused(product_dir + u": product folder not found");
  for (const BrandingFile& file : kBrandingFiles) {
    const std::u16string path = JoinPath(product_dir, file.file_name);
    FileRead read = ReadWholeFile(path);
    if (!read.error.empty())
      return Refused(path + u": " + read.error);
    if (!read.bytes) {
      if (file.kind == BrandingKind::kConfiguration)
        return Refused(path + u": missing; every product needs its configuration");
      files->push_back({&file, std::nullopt});
      continue;
    }
    const std::u16string reason = CheckBrandingFile(file.kind, *read.bytes);
    if (!reason.empty())
      return Refused(path + u": " + reason);
    files->push_back({&file, std::move(read.bytes)});
  }
  return {};
}

// Deletes the half-made output unless it was handed over.
class TemporaryFile {
 public:
  explicit TemporaryFile(std::u16string path) : path_(std::move(path)) {}
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  ~TemporaryFile() {
    if (!path_.empty()) {
      ::SetFileAttributesW(W(path_), FILE_ATTRIBUTE_NORMAL);
      ::DeleteFileW(W(path_));
    }
  }
  const std::u16string& path() const { return path_; }
  void Release() { path_.clear(); }

 private:
  std::u16string path_;
};

// Writes the product's files into the copy, keeping every other resource of the
// installer (manifest, built-in pictures, ...). The product's files replace
// their namesakes in whatever language those were built, so no second copy in
// another language can shadow them, and a package absent from the product
// folder is dropped.
BrandResult EmbedProductFiles(const std::u16string& installer,
                              const std::u16string& copy,
                              const std::vector<ProductFile>& files) {
  std::vector<ResourceEntry> resources;
  {
    UniqueDataModule source = LoadDataModule(installer);
    if (!source)
      return Refused(installer + u": not a Windows program (" + WindowsErrorText(::GetLastError()) +
                     u")");
    resources = ReadAllResources(source.get());
  }
  const ResourceKey file_type(kFileResourceType);
  auto superseded = [&](const ResourceEntry& resource) {
    if (!(resource.type == file_type))
      return false;
    for (const ProductFile& product_file : files) {
      if (resource.name == ResourceKey(product_file.file->resource_name) &&
          (product_file.bytes || product_file.file->kind == BrandingKind::kPackage)) {
        return true;
      }
    }
    return false;
  };

  ResourceRewrite rewrite(copy);
  if (!rewrite.is_open())
    return WriteFailed(copy + u": cannot update resources: " +
                       WindowsErrorText(rewrite.last_error()));
  for (const ResourceEntry& resource : resources) {
    if (!superseded(resource) &&
        !rewrite.Put(resource.type, resource.name, resource.language, resource.bytes)) {
      return WriteFailed(copy + u": cannot keep a resource: " +
                         WindowsErrorText(rewrite.last_error()));
    }
  }
  for (const ProductFile& product_file : files) {
    if (product_file.bytes &&
        !rewrite.Put(file_type, ResourceKey(product_file.file->resource_name),
                     MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL), *product_file.bytes)) {
      return WriteFailed(u"cannot embed " + std::u16string(product_file.file->resource_name) +
                         u": " + WindowsErrorText(rewrite.last_error()));
    }
  }
  if (!rewrite.Commit())
    return WriteFailed(copy + u": cannot write resources: " +
                       WindowsErrorText(rewrite.last_error()));
  return {};
}

// Reads the copy back the way the installer will (lookup by lower-case name,
// default language), so that a silently broken copy is never shipped.
BrandResult VerifyCopy(const std::u16string& copy, const std::vector<ProductFile>& files) {
  UniqueDataModule module = LoadDataModule(copy);
  if (!module)
    return WriteFailed(copy + u": the branded copy does not load: " +
                       WindowsErrorText(::GetLastError()));
  for (const ProductFile& product_file : files) {
    const std::u16string name(product_file.file->resource_name);
    HRSRC found = ::FindResourceW(module.get(), W(name), W(kType));
    if (!product_file.bytes) {
      if (found && product_file.file->kind == BrandingKind::kPackage)
        return WriteFailed(copy + u": the old " + name + u" is still there");
      continue;
    }
    HGLOBAL loaded = found ? ::LoadResource(module.get(), found) : nullptr;
    const void* data = loaded ? ::LockResource(loaded) : nullptr;
    const DWORD size = found ? ::SizeofResource(module.get(), found) : 0;
    if (!data || std::string_view(static_cast<const char*>(data), size) != *product_file.bytes)
      return WriteFailed(copy + u": " + name + u" does not read back as written");
  }
  return {};
}

std::u16string EmbeddedSummary(const std::u16string& output,
                               const std::vector<ProductFile>& files) {
  std::u16string embedded;
  for (const ProductFile& product_file : files) {
    if (!product_file.bytes)
      continue;
    if (!embedded.empty())
      embedded += u", ";
    embedded += std::u16string(product_file.file->resource_name);
  }
  return output + u": branded with " + embedded;
}

}  // namespace

BrandResult BrandInstaller(const std::u16string& installer,
                           const std::u16string& product_dir,
                           const std::u16string& output) {
  std::vector<ProductFile> files;
  if (BrandResult read = ReadProductFolder(product_dir, &files);
      read.code != BrandExitCode::kSuccess) {
    return read;
  }
  const DWORD installer_attributes = ::GetFileAttributesW(W(installer));
  if (installer_attributes == INVALID_FILE_ATTRIBUTES ||
      (installer_attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    return Refused(installer + u": installer not found");
  }
  if (IsSameFile(installer, output))
    return Refused(output + u": the output would overwrite the installer");

  TemporaryFile copy(FullPath(output) + u".branding");
  ::SetFileAttributesW(W(copy.path()), FILE_ATTRIBUTE_NORMAL);
  ::DeleteFileW(W(copy.path()));
  if (!::CopyFileW(W(installer), W(copy.path()), /*bFailIfExists=*/TRUE))
    return WriteFailed(copy.path() + u": cannot copy the installer: " +
                       WindowsErrorText(::GetLastError()));
  // A read-only installer gives a read-only copy, which cannot be updated.
  ::SetFileAttributesW(W(copy.path()), FILE_ATTRIBUTE_NORMAL);

  if (BrandResult embedded = EmbedProductFiles(installer, copy.path(), files);
      embedded.code != BrandExitCode::kSuccess) {
    return embedded;
  }
  if (BrandResult verified = VerifyCopy(copy.path(), files);
      verified.code != BrandExitCode::kSuccess) {
    return verified;
  }
  if (!::MoveFileExW(W(copy.path()), W(output), MOVEFILE_REPLACE_EXISTING))
    return WriteFailed(output + u": cannot write: " + WindowsErrorText(::GetLastError()));
  copy.Release();
  return {BrandExitCode::kSuccess, EmbeddedSummary(output, files)};
}

}  // namespace installer
