#include "app/exit_code.h"

#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "gtest/gtest.h"

namespace installer {
namespace {

// The published values: scripts depend on them, so a renumbering must fail here.
struct Published {
  ExitCode code;
  int value;
  std::string_view reason;  // empty: not an install-failure reason
};

constexpr Published kPublished[] = {
    {ExitCode::kSuccess, 0, ""},
    {ExitCode::kUnexpectedError, 1, ""},
    {ExitCode::kEmptyConfiguration, 2, ""},
    {ExitCode::kUnsupportedWindows, 3, ""},
    {ExitCode::kUserCancelled, 4, ""},
    {ExitCode::kUninstallForeignFolder, 5, ""},
    {ExitCode::kNotEnoughDiskSpace, 6, ""},
    {ExitCode::kPackageResourceUnwritable, 10, "CreateResFile"},
    {ExitCode::kNoDownloadAddress, 11, "GetSoftDownloadInfo"},
    {ExitCode::kDownloadAddressEmpty, 12, "url_empty"},
    {ExitCode::kDownloadFailed, 13, "download_zip_fail"},
    {ExitCode::kPackageMissing, 14, "zip_file_not_exist"},
    {ExitCode::kUnzipFailed, 15, "unzip_failed"},
    {ExitCode::kProductStartFailed, 16, "run_exe_failed"},
};

TEST(ExitCodeTest, ValuesAreStableAndDistinct) {
  std::set<int> seen;
  for (const Published& p : kPublished) {
    EXPECT_EQ(ToInt(p.code), p.value);
    EXPECT_TRUE(seen.insert(p.value).second) << "duplicate " << p.value;
    EXPECT_LT(p.value, 256);
  }
}

TEST(ExitCodeTest, EveryReasonMapsToItsOwnFailureCode) {
  for (const Published& p : kPublished) {
    if (p.reason.empty()) {
      EXPECT_EQ(ReasonForExitCode(p.code), "") << p.value;
      continue;
    }
    EXPECT_NE(p.code, ExitCode::kSuccess);
    EXPECT_EQ(ExitCodeForReason(p.reason), p.code) << p.reason;
    EXPECT_EQ(ReasonForExitCode(p.code), p.reason);
    std::u16string wide(p.reason.begin(), p.reason.end());
    EXPECT_EQ(ExitCodeForReason(std::u16string_view(wide)), p.code) << p.reason;
  }
}

TEST(ExitCodeTest, UnknownReasonIsNeverSuccess) {
  const std::string_view kUnknown[] = {"", "Unzip_Failed", "unzip_failed ", "run_exe", "ok"};
  for (std::string_view reason : kUnknown)
    EXPECT_EQ(ExitCodeForReason(reason), ExitCode::kUnexpectedError) << "'" << reason << "'";
  EXPECT_EQ(ExitCodeForReason(u"unzip_failed\u00e9"), ExitCode::kUnexpectedError);
  EXPECT_EQ(ExitCodeForReason(std::u16string_view(u"url_empty\0", 10)), ExitCode::kUnexpectedError);
}

std::string ReadReadme() {
  std::string path = std::string(INSTALLER_SOURCE_DIR) + "/README.md";
#ifdef _WIN32
  // Under Wine the Linux file system is drive Z:.
  path = "Z:" + path;
#endif
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The README's table is what publishers read; it must list every code as built.
TEST(ExitCodeTest, ReadmeDocumentsEveryCode) {
  const std::string readme = ReadReadme();
  const size_t section = readme.find("## Exit codes");
  ASSERT_NE(section, std::string::npos) << "README.md has no \"Exit codes\" section";
  const size_t end = readme.find("\n## ", section + 1);
  const std::string table = readme.substr(section, end - section);
  for (const Published& p : kPublished) {
    const std::string row = "\n| " + std::to_string(p.value) + " |";
    const size_t at = table.find(row);
    ASSERT_NE(at, std::string::npos) << "no row for " << p.value;
    const std::string line = table.substr(at + 1, table.find('\n', at + 1) - at - 1);
    if (!p.reason.empty()) {
      EXPECT_NE(line.find("\"" + std::string(p.reason) + "\""), std::string::npos) << line;
    }
  }
}

}  // namespace
}  // namespace installer
