#include "transfer/download_thread.h"

#include <windows.h>

#include <vector>

#include "common/crypto.h"
#include "common/text.h"
#include "common/wide.h"
#include "gtest/gtest.h"
#include "test_server.h"
#include "winsys/main_thread_call.h"
#include "winsys/scoped_generic.h"

namespace installer {
namespace {

using testing::HttpUrl;

// What the notifications of one download delivered, all seen on the main thread.
struct DownloadRecord {
  std::vector<int64_t> begins;
  std::vector<int64_t> works;
  std::vector<int64_t> finishes;
  bool off_main_thread = false;
  bool file_readable_meanwhile = true;
};

class DownloadThreadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(InitMainThreadCalls());
    dir_ = testing::NewTempDir();
  }
  void TearDown() override { ShutdownMainThreadCalls(); }

  // Downloads and waits, handling messages, for the finish notification.
  DownloadRecord Download(const std::u16string& url,
                          const std::u16string& file,
                          const std::u16string& sha256 = u"",
                          uint32_t wait_ms = 60000) {
    DownloadRecord record;
    const DWORD main_id = GetCurrentThreadId();
    auto check_thread = [&record, main_id] {
      if (GetCurrentThreadId() != main_id)
        record.off_main_thread = true;
    };
    StartDownload(
        url, file,
        [&](TDownThread* sender, int64_t max) {
          check_thread();
          EXPECT_NE(sender, nullptr);
          record.begins.push_back(max);
        },
        [&](TDownThread*, int64_t count) {
          check_thread();
          record.works.push_back(count);
          // Readers may open the package while it is written.
          UniqueHandle reader(CreateFileW(W(file), GENERIC_READ,
                                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                          nullptr, OPEN_EXISTING, 0, nullptr));
          if (!reader)
            record.file_readable_meanwhile = false;
        },
        [&](TDownThread*, int64_t code) {
          check_thread();
          record.finishes.push_back(code);
        },
        sha256);
    EXPECT_TRUE(PumpMessagesUntil([&] { return !record.finishes.empty(); }, wait_ms));
    EXPECT_FALSE(record.off_main_thread);
    return record;
  }

  static std::u16string Sha256Of(const std::string& bytes) {
    auto hash = crypto::Sha256::Create();
    hash->Update(bytes.data(), bytes.size());
    const auto digest = hash->Finish();
    return Ascii(crypto::HexLower(digest.data(), digest.size()));
  }

  std::u16string dir_;
};

// Progress counts rise to `total`, each step at most one block.
void ExpectProgressTo(const DownloadRecord& record, int64_t total) {
  ASSERT_FALSE(record.works.empty());
  int64_t previous = 0;
  for (int64_t count : record.works) {
    EXPECT_GT(count, previous);
    EXPECT_LE(count - previous, static_cast<int64_t>(kDownloadBlockSize));
    previous = count;
  }
  EXPECT_EQ(record.works.back(), total);
}

TEST_F(DownloadThreadTest, BodyWithLengthArrivesWhole) {
  const std::u16string file = dir_ + u"small.zip";
  const DownloadRecord record = Download(HttpUrl("/pkg/small"), file);
  EXPECT_EQ(record.begins, std::vector<int64_t>{100000});
  ExpectProgressTo(record, 100000);
  EXPECT_EQ(record.finishes, std::vector<int64_t>{200});
  EXPECT_EQ(testing::ReadFileBytes(file), testing::PatternBody(100000));
  EXPECT_TRUE(record.file_readable_meanwhile);
}

TEST_F(DownloadThreadTest, LargeBodyReportsEachBlock) {
  const std::u16string file = dir_ + u"multi.zip";
  const DownloadRecord record = Download(HttpUrl("/pkg/multi"), file);
  EXPECT_EQ(record.begins, std::vector<int64_t>{3500000});
  ExpectProgressTo(record, 3500000);
  EXPECT_GE(record.works.size(), 4u);
  EXPECT_EQ(record.finishes, std::vector<int64_t>{200});
  EXPECT_EQ(testing::ReadFileBytes(file), testing::PatternBody(3500000));
}

TEST_F(DownloadThreadTest, SlowLinkStillReportsProgressOften) {
  const std::u16string file = dir_ + u"slow.zip";
  const DownloadRecord record = Download(HttpUrl("/pkg/slow"), file);  // about 2 s
  ExpectProgressTo(record, 400000);
  EXPECT_GE(record.works.size(), 4u);
  EXPECT_EQ(record.finishes, std::vector<int64_t>{200});
  EXPECT_EQ(testing::ReadFileBytes(file), testing::PatternBody(400000));
}

TEST_F(DownloadThreadTest, BodiesWithoutLengthAnnounceZero) {
  for (const char* path : {"/pkg/chunked", "/pkg/no-length"}) {
    SCOPED_TRACE(path);
    const std::u16string file = dir_ + Ascii(path + 5) + u".zip";
    const DownloadRecord record = Download(HttpUrl(path), file);
    EXPECT_EQ(record.begins, std::vector<int64_t>{0});
    ExpectProgressTo(record, 300000);
    EXPECT_EQ(record.finishes, std::vector<int64_t>{200});
    EXPECT_EQ(testing::ReadFileBytes(file), testing::PatternBody(300000));
  }
}

TEST_F(DownloadThreadTest, EmptyBodyGivesAnEmptyFile) {
  const std::u16string file = dir_ + u"empty.zip";
  const DownloadRecord record = Download(HttpUrl("/pkg/empty"), file);
  EXPECT_EQ(record.begins, std::vector<int64_t>{0});
  EXPECT_TRUE(record.works.empty());
  EXPECT_EQ(record.finishes, std::vector<int64_t>{200});
  EXPECT_EQ(testing::FileSize(file), 0);
}

TEST_F(DownloadThreadTest, RedirectIsFollowedIntoTheFile) {
  const std::u16string file = dir_ + u"moved.zip";
  const DownloadRecord record = Download(HttpUrl("/pkg/moved"), file);
  EXPECT_EQ(record.finishes, std::vector<int64_t>{200});
  EXPECT_EQ(testing::ReadFileBytes(file), testing::PatternBody(100000));
}

TEST_F(DownloadThreadTest, FailuresGiveMinusTwoAndNoFile) {
  struct Case {
    const char* name;
    std::u16string url;
  } cases[] = {
      {"404", HttpUrl("/pkg/not-there")},
      {"500", HttpUrl("/broken")},
      {"refused", testing::RefusedUrl("/pkg/small")},
      {"cut off", HttpUrl("/pkg/cut")},
      {"bad address", u"no address at all"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::u16string file = dir_ + u"failed.zip";
    const DownloadRecord record = Download(c.url, file);
    EXPECT_EQ(record.finishes, std::vector<int64_t>{kDownloadFailed});
    EXPECT_EQ(testing::FileSize(file), -1);
  }
}

TEST_F(DownloadThreadTest, MissingTargetFolderIsCreated) {
  const std::u16string file = dir_ + u"a\\b\\c\\pkg.zip";
  const DownloadRecord record = Download(HttpUrl("/pkg/small"), file);
  EXPECT_EQ(record.finishes, std::vector<int64_t>{200});
  EXPECT_EQ(testing::FileSize(file), 100000);
}

TEST_F(DownloadThreadTest, ExistingFileIsReplacedAndRemovedOnFailure) {
  const std::u16string file = dir_ + u"old.zip";
  {
    UniqueHandle old(CreateFileW(W(file), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    std::string junk(500000, 'x');
    DWORD written = 0;
    WriteFile(old.get(), junk.data(), static_cast<DWORD>(junk.size()), &written, nullptr);
  }
  Download(HttpUrl("/pkg/small"), file);
  EXPECT_EQ(testing::ReadFileBytes(file), testing::PatternBody(100000));

  const DownloadRecord failed = Download(HttpUrl("/pkg/not-there"), file);
  EXPECT_EQ(failed.finishes, std::vector<int64_t>{kDownloadFailed});
  EXPECT_EQ(testing::FileSize(file), -1);
}

TEST_F(DownloadThreadTest, FileThatCannotBeCreatedFailsWithoutTouchingIt) {
  // A folder in the file's place.
  const std::u16string file = dir_ + u"taken";
  ASSERT_TRUE(CreateDirectoryW(W(file), nullptr));
  const DownloadRecord record = Download(HttpUrl("/pkg/small"), file);
  EXPECT_EQ(record.finishes, std::vector<int64_t>{kDownloadFailed});
  EXPECT_NE(GetFileAttributesW(W(file)), INVALID_FILE_ATTRIBUTES);
}

TEST_F(DownloadThreadTest, StalledTransferTimesOut) {
  const std::u16string file = dir_ + u"stalled.zip";
  DownloadRecord record;
  auto* thread = new TDownThread(true);
  thread->SetFreeOnTerminate(true);
  thread->SetURL(HttpUrl("/pkg/stalled"));
  thread->SetFileName(file);
  thread->SetStallTimeoutMs(1500);
  thread->SetOnFinish([&](TDownThread*, int64_t code) { record.finishes.push_back(code); });
  const ULONGLONG start = GetTickCount64();
  ASSERT_TRUE(thread->Start());
  ASSERT_TRUE(PumpMessagesUntil([&] { return !record.finishes.empty(); }, 25000));
  EXPECT_LT(GetTickCount64() - start, 15000u);
  EXPECT_EQ(record.finishes, std::vector<int64_t>{kDownloadFailed});
  EXPECT_EQ(testing::FileSize(file), -1);
}

TEST_F(DownloadThreadTest, PackageHashIsChecked) {
  const std::u16string right = Sha256Of(testing::PatternBody(100000));
  const std::u16string file = dir_ + u"hashed.zip";

  DownloadRecord record = Download(HttpUrl("/pkg/small"), file, right);
  EXPECT_EQ(record.finishes, std::vector<int64_t>{200});
  EXPECT_EQ(testing::FileSize(file), 100000);

  std::u16string upper = right;
  for (char16_t& c : upper)
    c = (c >= u'a' && c <= u'f') ? c - u'a' + u'A' : c;
  record = Download(HttpUrl("/pkg/small"), file, upper);
  EXPECT_EQ(record.finishes, std::vector<int64_t>{200});

  std::u16string wrong = right;
  wrong[0] = wrong[0] == u'0' ? u'1' : u'0';
  record = Download(HttpUrl("/pkg/small"), file, wrong);
  EXPECT_EQ(record.finishes, std::vector<int64_t>{kDownloadFailed});
  EXPECT_EQ(testing::FileSize(file), -1);
}

TEST_F(DownloadThreadTest, HttpsPackagesUseVerifiedTls) {
  ASSERT_TRUE(testing::TrustTestCertificate());
  const std::u16string file = dir_ + u"tls.zip";
  DownloadRecord record = Download(testing::HttpsUrl("/pkg/small"), file);
  EXPECT_EQ(record.finishes, std::vector<int64_t>{200});
  EXPECT_EQ(testing::ReadFileBytes(file), testing::PatternBody(100000));

  record = Download(testing::UntrustedHttpsUrl("/pkg/small"), file);
  EXPECT_EQ(record.finishes, std::vector<int64_t>{kDownloadFailed});
  EXPECT_EQ(testing::FileSize(file), -1);
}

}  // namespace
}  // namespace installer
