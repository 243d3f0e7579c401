// pkgtool: what the installer does with a package, from the command line.
//   pkgtool list ARCHIVE
//   pkgtool test [--password P] ARCHIVE
//   pkgtool extract [--password P] [--threads N] ARCHIVE DEST
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/text.h"
#include "transfer/archive_file.h"
#include "transfer/file_sink.h"
#include "transfer/unzip_package.h"
#include "transfer/zip_archive.h"
#include "transfer/zip_extractor.h"

namespace installer {
namespace {

// Process exit codes.
enum class ExitCode {
  kOk = 0,      // listed; or at least one file extracted (would be)
  kFailed = 1,  // the archive is unusable or no file was extracted
  kUsage = 2,   // bad command line
};

int Exit(ExitCode code) {
  return static_cast<int>(code);
}

const char kUsage[] =
    "usage: pkgtool list ARCHIVE\n"
    "       pkgtool test [--password P] ARCHIVE\n"
    "       pkgtool extract [--password P] [--threads N] ARCHIVE DEST\n";

struct Arguments {
  std::string command;
  std::vector<std::u16string> positional;
  std::u16string password;
  unsigned threads = 0;
  bool ok = true;
};

Arguments Parse(const std::vector<std::u16string>& args) {
  Arguments parsed;
  if (args.empty()) {
    parsed.ok = false;
    return parsed;
  }
  parsed.command = Utf16ToUtf8(args[0]);
  for (size_t i = 1; i < args.size(); ++i) {
    if (args[i] == u"--password" && i + 1 < args.size()) {
      parsed.password = args[++i];
    } else if (args[i] == u"--threads" && i + 1 < args.size()) {
      parsed.threads =
          static_cast<unsigned>(std::strtoul(Utf16ToUtf8(args[++i]).c_str(), nullptr, 10));
    } else if (args[i].size() > 1 && args[i][0] == u'-') {
      parsed.ok = false;
    } else {
      parsed.positional.push_back(args[i]);
    }
  }
  return parsed;
}

std::string MethodName(uint16_t method) {
  switch (method) {
    case kMethodStored:
      return "stored";
    case kMethodShrunk:
      return "shrunk";
    case kMethodImploded:
      return "imploded";
    case kMethodDeflated:
      return "deflated";
    default:
      if (method >= kMethodReduced1 && method <= kMethodReduced4) {
        return "reduced-" + std::to_string(method - kMethodReduced1 + 1);
      }
      return "method-" + std::to_string(method);
  }
}

std::string EncryptionName(const ZipEntry& entry) {
  switch (entry.encryption) {
    case ZipEncryption::kNone:
      return "none";
    case ZipEncryption::kTraditional:
      return "zipcrypto";
    case ZipEncryption::kWinZipAes:
      return "aes-" + std::to_string(64 + 64 * entry.aes_strength) + "/AE-" +
             std::to_string(entry.aes_version);
    case ZipEncryption::kUnsupported:
      return "unsupported";
  }
  return "?";
}

int Fail(const std::string& reason) {
  std::fprintf(stderr, "pkgtool: %s\n", reason.c_str());
  return Exit(ExitCode::kFailed);
}

// The reason for a false result, on one line.
std::string Explain(const ExtractReport& report) {
  if (report.status != ArchiveStatus::kOk)
    return DescribeStatus(report.status);
  if (report.directory.entries.empty())
    return "the archive is empty";
  for (size_t i = 0; i < report.outcomes.size(); ++i) {
    const EntryOutcome outcome = report.outcomes[i];
    if (outcome != EntryOutcome::kFolder && outcome != EntryOutcome::kExtracted) {
      return "no file extracted; first skipped entry \"" +
             Utf16ToUtf8(report.directory.entries[i].name) + "\": " + DescribeOutcome(outcome);
    }
  }
  return "no file extracted; the archive holds only folders";
}

int List(const std::u16string& path) {
  const auto archive = OpenArchiveFile(path);
  if (!archive)
    return Fail(DescribeStatus(ArchiveStatus::kCannotOpen));
  const ZipDirectory directory = ReadZipDirectory(*archive);
  if (directory.status == ZipOpenStatus::kNotZip)
    return Fail("not a ZIP archive");
  if (directory.status == ZipOpenStatus::kDamaged)
    return Fail("damaged archive");
  std::printf("%-10s %-16s %14s %14s  %s\n", "method", "encryption", "compressed", "size", "name");
  for (const ZipEntry& entry : directory.entries) {
    std::printf(
        "%-10s %-16s %14llu %14llu  %s\n", MethodName(entry.method).c_str(),
        EncryptionName(entry).c_str(), static_cast<unsigned long long>(entry.compressed_size),
        static_cast<unsigned long long>(entry.uncompressed_size), Utf16ToUtf8(entry.name).c_str());
  }
  return Exit(ExitCode::kOk);
}

int Test(const std::u16string& path, const std::u16string& password) {
  const auto archive = OpenArchiveFile(path);
  if (!archive)
    return Fail(DescribeStatus(ArchiveStatus::kCannotOpen));
  const auto sink = NewDiscardingFileSink();
  ExtractOptions options;
  options.password = Utf16ToAnsi(password);
  const ExtractReport report = ExtractArchive(*archive, u"dest", *sink, options);
  if (report.status != ArchiveStatus::kOk)
    return Fail(DescribeStatus(report.status));
  for (size_t i = 0; i < report.outcomes.size(); ++i) {
    const EntryOutcome outcome = report.outcomes[i];
    const std::string name = Utf16ToUtf8(report.directory.entries[i].name);
    if (outcome == EntryOutcome::kExtracted || outcome == EntryOutcome::kFolder) {
      std::printf("ok    %s\n", name.c_str());
    } else {
      std::printf("skip  %s: %s\n", name.c_str(), DescribeOutcome(outcome));
    }
  }
  std::printf("%zu file(s) would be extracted\n", report.files_extracted);
  if (!IsPackageExtracted(report))
    return Fail(Explain(report));
  return Exit(ExitCode::kOk);
}

int Extract(const std::u16string& path,
            const std::u16string& destination,
            const std::u16string& password,
            unsigned threads) {
  const ExtractReport report =
      UnzipPackageWithReport(path, destination, Utf16ToAnsi(password), nullptr, threads);
  if (!IsPackageExtracted(report))
    return Fail(Explain(report));
  return Exit(ExitCode::kOk);
}

int Run(const std::vector<std::u16string>& args) {
  const Arguments parsed = Parse(args);
  const size_t count = parsed.positional.size();
  if (parsed.ok && parsed.command == "list" && count == 1)
    return List(parsed.positional[0]);
  if (parsed.ok && parsed.command == "test" && count == 1) {
    return Test(parsed.positional[0], parsed.password);
  }
  if (parsed.ok && parsed.command == "extract" && count == 2) {
    return Extract(parsed.positional[0], parsed.positional[1], parsed.password, parsed.threads);
  }
  std::fputs(kUsage, stderr);
  return Exit(ExitCode::kUsage);
}

}  // namespace
}  // namespace installer

#ifdef _WIN32
int wmain(int argc, wchar_t** argv) {
  std::vector<std::u16string> args;
  for (int i = 1; i < argc; ++i)
    args.emplace_back(reinterpret_cast<const char16_t*>(argv[i]));
  return installer::Run(args);
}
#else
int main(int argc, char** argv) {
  std::vector<std::u16string> args;
  for (int i = 1; i < argc; ++i)
    args.push_back(installer::Utf8ToUtf16(argv[i]));
  return installer::Run(args);
}
#endif
