// The publishers' tool, run as a program: exit codes, the one-line reasons and
// what list and test print.
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "transfer/zip_test_util.h"

namespace installer {
namespace {

using testing::GeneratedArchives;
using testing::ReadAll;
using testing::ScratchFolder;

struct ToolRun {
  int exit_code = -1;
  std::string out;
  std::string err;
};

ToolRun RunPkgtool(const std::string& arguments, const ScratchFolder& scratch) {
  const std::string out = (scratch.path() / "stdout").string();
  const std::string err = (scratch.path() / "stderr").string();
  const std::string command = std::string(INSTALLER_BINARY_DIR) + "/bin/pkgtool " + arguments +
                              " >'" + out + "' 2>'" + err + "'";
  const int status = std::system(command.c_str());
  ToolRun run;
  run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.out = ReadAll(out);
  run.err = ReadAll(err);
  return run;
}

std::string Archive(const char* name) {
  return "'" + (GeneratedArchives() / name).string() + "'";
}

struct ExtractCase {
  const char* archive;
  const char* password;
  int exit_code;
  const char* reason;  // expected on stderr; "" for none
};

class PkgtoolExtractTest : public ::testing::TestWithParam<ExtractCase> {};

TEST_P(PkgtoolExtractTest, ExitCodeAndOneLineReason) {
  const ExtractCase& c = GetParam();
  ScratchFolder scratch;
  const ToolRun run =
      RunPkgtool(std::string("extract --password ") + c.password + " " + Archive(c.archive) + " '" +
                     (scratch.path() / "dest").string() + "'",
                 scratch);
  EXPECT_EQ(run.exit_code, c.exit_code);
  if (*c.reason) {
    EXPECT_NE(run.err.find(c.reason), std::string::npos) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  } else {
    EXPECT_EQ(run.err, "");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Archives,
    PkgtoolExtractTest,
    ::testing::Values(ExtractCase{"7z_aes256.zip", "240135", 0, ""},
                      ExtractCase{"7z_aes256.zip", "nope", 1, "wrong password"},
                      ExtractCase{"not_a_zip.zip", "240135", 1, "not a ZIP archive"},
                      ExtractCase{"missing.zip", "240135", 1, "cannot open the archive"},
                      ExtractCase{"empty.zip", "240135", 1, "empty"},
                      ExtractCase{"truncated.zip", "240135", 1, "not a ZIP archive"}));

TEST(PkgtoolTest, ListShowsMethodEncryptionAndSizes) {
  ScratchFolder scratch;
  const ToolRun run = RunPkgtool("list " + Archive("bsdtar_aes256.zip"), scratch);
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_NE(run.out.find("deflated   aes-256/AE-1"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("3000000  bin/big.txt"), std::string::npos) << run.out;
}

TEST(PkgtoolTest, TestExplainsEverySkippedEntry) {
  ScratchFolder scratch;
  const ToolRun run = RunPkgtool("test " + Archive("zip_slip.zip"), scratch);
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_NE(run.out.find("skip  ../evil1.txt: unsafe name"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("ok    safe/inside.txt"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("1 file(s) would be extracted"), std::string::npos) << run.out;
}

TEST(PkgtoolTest, BadCommandLineIsAUsageError) {
  ScratchFolder scratch;
  EXPECT_EQ(RunPkgtool("", scratch).exit_code, 2);
  EXPECT_EQ(RunPkgtool("extract only_one_argument", scratch).exit_code, 2);
  EXPECT_EQ(RunPkgtool("list --bogus x.zip", scratch).exit_code, 2);
}

}  // namespace
}  // namespace installer
