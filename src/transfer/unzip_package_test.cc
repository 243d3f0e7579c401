#include "transfer/unzip_package.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "common/text.h"
#include "transfer/archive_file.h"
#include "transfer/zip_archive.h"
#include "transfer/zip_test_util.h"

namespace installer {
namespace {

using testing::GeneratedArchives;
using testing::ReadAll;
using testing::ScratchFolder;
using testing::SharedZipFixtures;
using testing::WriteAll;
namespace fs = std::filesystem;

constexpr char16_t kPassword[] = u"240135";

bool Unzip(const fs::path& archive,
           const fs::path& destination,
           const std::u16string& password = kPassword,
           std::vector<int>* progress = nullptr) {
  return UnzipPackage(archive.u16string(), destination.u16string(), password,
                      [progress](int percent) {
                        if (progress)
                          progress->push_back(percent);
                      });
}

// Relative paths of the regular files under root, '/'-separated and sorted.
std::vector<std::string> FilesUnder(const fs::path& root) {
  std::vector<std::string> files;
  for (const auto& item : fs::recursive_directory_iterator(root)) {
    if (item.is_regular_file())
      files.push_back(fs::relative(item.path(), root).generic_u8string());
  }
  std::sort(files.begin(), files.end());
  return files;
}

void ExpectSameTree(const fs::path& expected, const fs::path& actual) {
  const std::vector<std::string> files = FilesUnder(expected);
  EXPECT_EQ(files, FilesUnder(actual));
  for (const std::string& file : files) {
    EXPECT_TRUE(ReadAll(expected / fs::u8path(file)) == ReadAll(actual / fs::u8path(file))) << file;
  }
}

// The same product packed by each tool and each encryption it offers.
class ToolArchiveTest : public ::testing::TestWithParam<const char*> {};

TEST_P(ToolArchiveTest, ExtractsEveryFileWithNestedFoldersAndChineseNames) {
  ScratchFolder scratch;
  const fs::path destination = scratch.path() / "install dir";
  ASSERT_TRUE(Unzip(GeneratedArchives() / GetParam(), destination));
  ExpectSameTree(GeneratedArchives() / "src" / "tree", destination);
  EXPECT_TRUE(fs::is_directory(destination / "a" / "b" / "c"));
  EXPECT_EQ(ReadAll(destination / fs::path(u"\u4e2d\u6587") / fs::path(u"\u6587\u4ef6.txt")),
            "\xe4\xbd\xa0\xe5\xa5\xbd\n");
}

class EncryptedArchiveTest : public ::testing::TestWithParam<const char*> {};

TEST_P(EncryptedArchiveTest, WrongPasswordExtractsNoEncryptedEntry) {
  const fs::path archive = GeneratedArchives() / GetParam();
  // Some tools leave empty files unencrypted; those alone may appear.
  std::vector<std::string> plain;
  const auto file = OpenArchiveFile(archive.u16string());
  ASSERT_TRUE(file);
  for (const ZipEntry& entry : ReadZipDirectory(*file).entries) {
    if (entry.encryption == ZipEncryption::kNone && !entry.is_folder())
      plain.push_back(Utf16ToUtf8(entry.name));
  }
  std::sort(plain.begin(), plain.end());

  ScratchFolder scratch;
  std::vector<int> progress;
  EXPECT_EQ(Unzip(archive, scratch.path(), u"240136", &progress), !plain.empty());
  EXPECT_EQ(FilesUnder(scratch.path()), plain);
  EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
}

std::string ParamName(const ::testing::TestParamInfo<const char*>& info) {
  std::string name = info.param;
  std::replace_if(
      name.begin(), name.end(), [](char c) { return !isalnum(c); }, '_');
  return name;
}

INSTANTIATE_TEST_SUITE_P(Tools,
                         ToolArchiveTest,
                         ::testing::Values("python.zip",
                                           "infozip_zipcrypto.zip",
                                           "infozip_zip64.zip",
                                           "7z_aes128.zip",
                                           "7z_aes192.zip",
                                           "7z_aes256.zip",
                                           "7z_zipcrypto.zip",
                                           "bsdtar_zipcrypt.zip",
                                           "bsdtar_aes128.zip",
                                           "bsdtar_aes256.zip"),
                         ParamName);

INSTANTIATE_TEST_SUITE_P(Tools,
                         EncryptedArchiveTest,
                         ::testing::Values("infozip_zipcrypto.zip",
                                           "infozip_stream.zip",
                                           "7z_aes128.zip",
                                           "7z_aes192.zip",
                                           "7z_aes256.zip",
                                           "7z_zipcrypto.zip",
                                           "bsdtar_zipcrypt.zip",
                                           "bsdtar_aes128.zip",
                                           "bsdtar_aes256.zip"),
                         ParamName);

TEST(UnzipPackageTest, StoredFolderEntriesAreRecreatedEvenWhenEmpty) {
  ScratchFolder scratch;
  ASSERT_TRUE(Unzip(GeneratedArchives() / "python.zip", scratch.path()));
  EXPECT_TRUE(fs::is_directory(scratch.path() / "made" / "by" / "folder"));
}

TEST(UnzipPackageTest, StreamedEntryWithDataDescriptorAndZipCrypto) {
  // Info-ZIP checks the password against the DOS time when the sizes follow
  // the data.
  ScratchFolder scratch;
  ASSERT_TRUE(Unzip(GeneratedArchives() / "infozip_stream.zip", scratch.path()));
  EXPECT_TRUE(ReadAll(scratch.path() / "-") ==
              ReadAll(GeneratedArchives() / "src" / "tree" / "bin" / "big.txt"));
}

TEST(UnzipPackageTest, ReplacesExistingFilesEvenReadOnlyOnes) {
  ScratchFolder scratch;
  WriteAll(scratch.path() / "readme.txt", "old contents");
  fs::permissions(scratch.path() / "readme.txt", fs::perms::owner_write, fs::perm_options::remove);
  fs::create_directories(scratch.path() / "bin");
  WriteAll(scratch.path() / "bin" / "app.dat", std::string(1 << 20, 'x'));

  ASSERT_TRUE(Unzip(GeneratedArchives() / "7z_aes256.zip", scratch.path()));
  const fs::path source = GeneratedArchives() / "src" / "tree";
  EXPECT_TRUE(ReadAll(scratch.path() / "readme.txt") == ReadAll(source / "readme.txt"));
  EXPECT_TRUE(ReadAll(scratch.path() / "bin" / "app.dat") == ReadAll(source / "bin" / "app.dat"));
}

TEST(UnzipPackageTest, UnusableArchivesGiveFalse) {
  const fs::path generated = GeneratedArchives();
  std::vector<fs::path> archives = {
      generated / "no_such_file.zip", generated / "not_a_zip.zip",    generated / "empty.zip",
      generated / "truncated.zip",    generated / "folders_only.zip", generated,
  };
  if (!SharedZipFixtures().empty()) {
    archives.push_back(SharedZipFixtures() / "invalid_offset.zip");
    archives.push_back(SharedZipFixtures() / "invalid_offset2.zip");
  }
  for (const fs::path& archive : archives) {
    ScratchFolder scratch;
    EXPECT_FALSE(Unzip(archive, scratch.path())) << archive;
    EXPECT_TRUE(FilesUnder(scratch.path()).empty()) << archive;
  }
}

// Each archive holds entries that must not be kept next to ones that must.
struct PartialCase {
  const char* archive;
  std::vector<std::string> kept;
  std::vector<std::string> dropped;
};

class PartialExtractionTest : public ::testing::TestWithParam<PartialCase> {};

TEST_P(PartialExtractionTest, KeepsGoodEntriesAndLeavesNoTraceOfBadOnes) {
  const PartialCase& c = GetParam();
  ScratchFolder scratch;
  const fs::path destination = scratch.path() / "dest";
  ASSERT_TRUE(Unzip(GeneratedArchives() / c.archive, destination));
  for (const std::string& name : c.kept)
    EXPECT_TRUE(fs::is_regular_file(destination / fs::u8path(name))) << name;
  for (const std::string& name : c.dropped)
    EXPECT_FALSE(fs::exists(destination / fs::u8path(name))) << name;
}

INSTANTIATE_TEST_SUITE_P(
    Archives,
    PartialExtractionTest,
    ::testing::Values(
        PartialCase{"crc_mismatch.zip", {"good.txt"}, {"bad.txt"}},
        PartialCase{"tampered_infozip_stored.zip", {"readme.txt"}, {"bin/app.dat"}},
        PartialCase{"tampered_7z_aes256.zip", {"readme.txt", "bin/big.txt"}, {"bin/app.dat"}},
        PartialCase{"tampered_bsdtar_aes256.zip", {"readme.txt", "bin/app.dat"}, {"bin/big.txt"}},
        PartialCase{"mixed_passwords.zip", {"empty.txt", "bin/app.dat"}, {"readme.txt"}},
        PartialCase{"size_lies.zip", {"fine.txt"}, {"longer.txt", "shorter.txt", "truncated.txt"}},
        PartialCase{"legacy.zip", {"readonly.txt", "hidden.txt", "twice.txt"}, {"bzip2.bin"}},
        PartialCase{"prefixed.zip", {"after_stub.txt"}, {}},
        PartialCase{"zip64_fields.zip", {"z64/first.txt", "z64/second.txt"}, {}}));

TEST(UnzipPackageTest, FailedChecksDeleteTheFileTheyReplaced) {
  ScratchFolder scratch;
  WriteAll(scratch.path() / "bad.txt", "previous");
  ASSERT_TRUE(Unzip(GeneratedArchives() / "crc_mismatch.zip", scratch.path()));
  EXPECT_FALSE(fs::exists(scratch.path() / "bad.txt"));
}

TEST(UnzipPackageTest, SkippedEntriesLeaveExistingFilesAlone) {
  ScratchFolder scratch;
  WriteAll(scratch.path() / "readme.txt", "previous");
  ASSERT_TRUE(Unzip(GeneratedArchives() / "mixed_passwords.zip", scratch.path()));
  EXPECT_EQ(ReadAll(scratch.path() / "readme.txt"), "previous");
}

TEST(UnzipPackageTest, NeverWritesOutsideTheDestination) {
  ScratchFolder scratch;
  const fs::path destination = scratch.path() / "a" / "dest";
  ASSERT_TRUE(Unzip(GeneratedArchives() / "zip_slip.zip", destination));
  EXPECT_EQ(FilesUnder(scratch.path()), std::vector<std::string>{"a/dest/safe/inside.txt"});
  for (const char* outside : {"/tmp/evil5.txt", "/evil6.txt", "C:/evil7.txt", "C:/evil8.txt"})
    EXPECT_FALSE(fs::exists(outside)) << outside;
}

TEST(UnzipPackageTest, LegacyNamesAttributesAndDuplicates) {
  ScratchFolder scratch;
  ASSERT_TRUE(Unzip(GeneratedArchives() / "legacy.zip", scratch.path()));
  // No UTF-8 flag: the OEM code page.
  EXPECT_EQ(ReadAll(scratch.path() / fs::path(OemToUtf16("caf\x82.txt"))), "oem\n");
  // The later of two entries with one name (in any case) wins.
  EXPECT_EQ(ReadAll(scratch.path() / "twice.txt"), "second\n");
  const fs::perms readonly = fs::status(scratch.path() / "readonly.txt").permissions();
  EXPECT_EQ(readonly & fs::perms::owner_write, fs::perms::none);
  const fs::perms normal = fs::status(scratch.path() / "hidden.txt").permissions();
  EXPECT_NE(normal & fs::perms::owner_write, fs::perms::none);
}

TEST(UnzipPackageTest, AFileThatCannotBeWrittenGivesFalse) {
  ScratchFolder scratch;
  // A folder where the package has a file.
  fs::create_directories(scratch.path() / "readme.txt" / "in the way");
  EXPECT_FALSE(Unzip(GeneratedArchives() / "python.zip", scratch.path()));
  // A file where the destination folder should be.
  WriteAll(scratch.path() / "plain_file", "x");
  EXPECT_FALSE(Unzip(GeneratedArchives() / "python.zip", scratch.path() / "plain_file"));
}

TEST(UnzipPackageTest, ProgressNeverDecreasesAndEndsAtHundred) {
  for (unsigned threads : {1u, 2u, 4u}) {
    ScratchFolder scratch;
    std::vector<int> progress;
    const ExtractReport report = UnzipPackageWithReport(
        (GeneratedArchives() / "bsdtar_aes256.zip").u16string(), scratch.path().u16string(),
        "240135", [&](int percent) { progress.push_back(percent); }, threads);
    ASSERT_TRUE(IsPackageExtracted(report));
    // On the calling thread alone every block is reported; with workers the
    // blocks written while the caller was busy are reported together.
    if (threads == 1) {
      ASSERT_GT(progress.size(), 3u) << "one call per block of a 3 MB file";
    } else {
      ASSERT_FALSE(progress.empty());
    }
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_GE(progress.front(), 0);
    EXPECT_EQ(progress.back(), 100);
  }
}

TEST(UnzipPackageTest, AHandlerThatThrowsGivesFalse) {
  ScratchFolder scratch;
  EXPECT_FALSE(UnzipPackage((GeneratedArchives() / "bsdtar_aes256.zip").u16string(),
                            scratch.path().u16string(), kPassword,
                            [](int) { throw std::runtime_error("handler failed"); }));
}

TEST(UnzipPackageTest, ProgressIsZeroWhenThereIsNothingToWrite) {
  ScratchFolder scratch;
  std::vector<int> progress;
  EXPECT_FALSE(
      Unzip(GeneratedArchives() / "folders_only.zip", scratch.path(), kPassword, &progress));
  ASSERT_FALSE(progress.empty());
  EXPECT_EQ(*std::max_element(progress.begin(), progress.end()), 0);
}

TEST(UnzipPackageTest, ProgressStopsShortWhenEntriesAreSkipped) {
  ScratchFolder scratch;
  std::vector<int> progress;
  ASSERT_TRUE(
      Unzip(GeneratedArchives() / "mixed_passwords.zip", scratch.path(), kPassword, &progress));
  ASSERT_FALSE(progress.empty());
  EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
  EXPECT_LT(progress.back(), 100);
}

// Archives from other tools' test suites, legacy methods among them.
struct FixtureCase {
  const char* archive;
  const char16_t* password;
  std::vector<std::pair<std::u16string, std::string>> files;  // name, contents ("*": any)
};

class ThirdPartyArchiveTest : public ::testing::TestWithParam<FixtureCase> {};

TEST_P(ThirdPartyArchiveTest, ExtractsExpectedFiles) {
  const fs::path fixtures = SharedZipFixtures();
  if (fixtures.empty())
    GTEST_SKIP() << "third-party ZIP fixtures not found next to the repository "
                    "(../shared/fixtures/zip)";
  const FixtureCase& c = GetParam();
  ScratchFolder scratch;
  ASSERT_TRUE(Unzip(fixtures / c.archive, scratch.path(), c.password));
  const std::string first = ReadAll(fixtures / "first.txt");
  for (const auto& [name, contents] : c.files) {
    const fs::path path = scratch.path() / fs::path(name);
    ASSERT_TRUE(fs::exists(path)) << Utf16ToUtf8(name);
    if (contents == "first.txt") {
      EXPECT_TRUE(ReadAll(path) == first) << Utf16ToUtf8(name);
    } else if (contents != "*") {
      EXPECT_EQ(ReadAll(path), contents) << Utf16ToUtf8(name);
    }
  }
}

const char kLorem[] = "Lorem ipsum dolor sit amet";

INSTANTIATE_TEST_SUITE_P(
    Fixtures,
    ThirdPartyArchiveTest,
    ::testing::Values(FixtureCase{"shrink.zip", u"", {{u"FIRST.TXT", "first.txt"}}},
                      FixtureCase{"reduce.zip", u"", {{u"first.txt", "first.txt"}}},
                      FixtureCase{"implode.zip", u"", {{u"first.txt", "first.txt"}}},
                      FixtureCase{"aes_archive.zip",
                                  u"helloworld",
                                  {{u"secret_data_128", kLorem},
                                   {u"secret_data_192", kLorem},
                                   {u"secret_data_256", kLorem},
                                   {u"secret_data_256_uncompressed", kLorem}}},
                      FixtureCase{"data_descriptor.zip", u"", {{u"hello.txt", "*"}}},
                      FixtureCase{"zip64_demo.zip", u"", {{u"-", "Hello, world!\n"}}},
                      FixtureCase{"chinese.zip", u"", {{u"\u4e03\u4e2a\u623f\u95f4.txt", "*"}}},
                      FixtureCase{"linux-7z.zip", u"", {{u"\u4f60\u597d.txt", ""}}},
                      FixtureCase{"windows-7zip.zip", u"", {{u"\u4f60\u597d.txt", ""}}},
                      FixtureCase{"files_and_dirs.zip",
                                  u"",
                                  {{u"file0.txt", "*"}, {u"dir1", "*"}, {u"dir2", "*"}}}));

TEST(ThirdPartyArchiveTest, DataDescriptorEntryHasItsDeclaredSize) {
  if (SharedZipFixtures().empty())
    GTEST_SKIP() << "third-party ZIP fixtures not found (../shared/fixtures/zip)";
  ScratchFolder scratch;
  ASSERT_TRUE(Unzip(SharedZipFixtures() / "data_descriptor.zip", scratch.path()));
  EXPECT_EQ(fs::file_size(scratch.path() / "hello.txt"), 12u);
}

}  // namespace
}  // namespace installer
