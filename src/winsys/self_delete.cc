#include "winsys/self_delete.h"

#include <windows.h>

#include <random>
#include <string>

#include "common/error.h"
#include "common/string_util.h"
#include "common/text.h"
#include "common/wide.h"
#include "winsys/known_folders.h"
#include "winsys/process_launch.h"
#include "winsys/scoped_generic.h"

namespace installer {
namespace {

bool Exists(const std::u16string& path) {
  return ::GetFileAttributesW(W(path)) != INVALID_FILE_ATTRIBUTES;
}

// Seeded once from the clock, when first used.
int RandomBatchNumber() {
  static std::minstd_rand generator(static_cast<unsigned>(::GetTickCount64()) ^
                                    ::GetCurrentProcessId());
  return std::uniform_int_distribution<int>(0, 4999)(generator);
}

// The path as cmd must see it in an 8-bit batch file: itself when the ANSI code
// page holds it, else its 8.3 short name when that one fits; empty when neither
// names the same file.
std::u16string AnsiSafePath(const std::u16string& path) {
  if (FitsAnsiCodePage(path))
    return path;
  const DWORD size = ::GetShortPathNameW(W(path), nullptr, 0);
  if (size == 0)
    return {};
  std::u16string short_path(size, u'\0');
  const DWORD length = ::GetShortPathNameW(W(path), W(short_path), size);
  if (length == 0 || length >= size)
    return {};
  short_path.resize(length);
  return FitsAnsiCodePage(short_path) ? short_path : std::u16string();
}

// cmd expands %NAME% even inside quotes; doubling keeps a literal percent.
std::u16string QuotedForBatch(const std::u16string& path) {
  return u"\"" + StrReplaceAll(path, u"%", u"%%", true) + u"\"";
}

void WriteBatch(const std::u16string& path, const std::string& bytes) {
  UniqueHandle file(::CreateFileW(W(path), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
  DWORD written = 0;
  if (!file ||
      !::WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) ||
      written != bytes.size()) {
    throw Exception(u"Cannot write file \"" + path + u"\"");
  }
}

}  // namespace

std::u16string ComposeDeleteBatch(const std::u16string& file, const std::u16string& batch) {
  const std::u16string f = QuotedForBatch(file);
  const std::u16string tries = Ascii(std::to_string(kBatchDeleteTries));
  std::u16string text;
  for (const std::u16string& line : {
           std::u16string(u"set tries=0"),
           std::u16string(u":try"),
           std::u16string(u"dir c:\\ & timeout /t 1 & dir d:\\"),
           u"attrib -s -h -r " + f,
           u"del " + f,
           std::u16string(u"set /a tries+=1"),
           u"if exist " + f + u" if %tries% lss " + tries + u" goto try",
           u"del " + QuotedForBatch(batch),
       }) {
    text += line + u"\r\n";
  }
  return text;
}

std::u16string DeleteFileByBatch(const std::u16string& file_name) {
  if (!Exists(file_name))
    return {};
  const std::u16string file = AnsiSafePath(file_name);
  if (file.empty())
    return {};

  const std::u16string temp_dir = GetTempDir();
  std::u16string batch;
  // A file of that name may be the pending batch of another run; a few draws
  // find a free name, and after that the last one is replaced.
  for (int draw = 0; draw < 20; ++draw) {
    batch = temp_dir + Ascii(std::to_string(RandomBatchNumber())) + u".bat";
    if (!Exists(batch))
      break;
  }
  WriteBatch(batch, std::string());
  const std::u16string batch_for_cmd = AnsiSafePath(batch);
  if (batch_for_cmd.empty()) {
    ::DeleteFileW(W(batch));
    return {};
  }
  WriteBatch(batch, Utf16ToAnsi(ComposeDeleteBatch(file, batch_for_cmd)));
  RunWithOwnToken(batch, /*show=*/false);
  return batch;
}

void SelfDelete() {
  DeleteFileByBatch(GetExePath());
}

}  // namespace installer
