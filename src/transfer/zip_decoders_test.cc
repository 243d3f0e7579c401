#include "transfer/zip_decoders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "transfer/archive_file.h"
#include "transfer/zip_archive.h"
#include "transfer/zip_test_util.h"

namespace installer {
namespace {

using testing::ReadAll;
using testing::SharedZipFixtures;

class StringSource : public ByteSource {
 public:
  // Pieces of `chunk` bytes, so that codes straddle the refills.
  StringSource(std::string data, size_t chunk) : data_(std::move(data)), chunk_(chunk) {}
  bool Next(const uint8_t** data, size_t* size) override {
    if (pos_ == data_.size())
      return false;
    *size = std::min(chunk_, data_.size() - pos_);
    *data = reinterpret_cast<const uint8_t*>(data_.data()) + pos_;
    pos_ += *size;
    return true;
  }

 private:
  std::string data_;
  size_t chunk_;
  size_t pos_ = 0;
};

class StringSink : public ByteSink {
 public:
  bool Write(const uint8_t* data, size_t size) override {
    out.append(reinterpret_cast<const char*>(data), size);
    return true;
  }
  std::string out;
};

struct Stored {
  ZipEntry entry;
  std::string data;
};

Stored FirstEntryOf(const std::filesystem::path& path) {
  const std::string bytes = ReadAll(path);
  MemoryArchiveFile file(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  const ZipDirectory directory = ReadZipDirectory(file);
  Stored stored;
  uint64_t offset = 0;
  if (directory.entries.empty() || !LocateEntryData(file, directory.entries[0], &offset))
    return stored;
  stored.entry = directory.entries[0];
  stored.data = bytes.substr(offset, stored.entry.compressed_size);
  return stored;
}

DecodeStatus DecodeLegacy(const ZipEntry& entry, ByteSource& in, ByteSink& out) {
  switch (entry.method) {
    case kMethodShrunk:
      return Unshrink(in, out, entry.uncompressed_size);
    case kMethodImploded:
      return Explode(in, out, entry.uncompressed_size, entry.flags);
    default:
      return Unreduce(in, out, entry.uncompressed_size, entry.method - kMethodReduced1 + 1);
  }
}

class LegacyDecoderTest : public ::testing::TestWithParam<const char*> {};

TEST_P(LegacyDecoderTest, DecodesWhateverThePiecesAndRefusesTruncatedData) {
  if (SharedZipFixtures().empty())
    GTEST_SKIP() << "third-party ZIP fixtures not found (../shared/fixtures/zip)";
  const Stored stored = FirstEntryOf(SharedZipFixtures() / GetParam());
  ASSERT_FALSE(stored.data.empty());
  const std::string expected = ReadAll(SharedZipFixtures() / "first.txt");
  for (size_t chunk : {size_t{1}, size_t{3}, size_t{1} << 16}) {
    StringSource in(stored.data, chunk);
    StringSink out;
    EXPECT_EQ(DecodeLegacy(stored.entry, in, out), DecodeStatus::kOk) << chunk;
    EXPECT_TRUE(out.out == expected) << chunk;
  }
  StringSource truncated(stored.data.substr(0, stored.data.size() / 2), 64);
  StringSink out;
  EXPECT_EQ(DecodeLegacy(stored.entry, truncated, out), DecodeStatus::kCorrupt);
  EXPECT_LT(out.out.size(), expected.size());
}

INSTANTIATE_TEST_SUITE_P(Methods,
                         LegacyDecoderTest,
                         ::testing::Values("shrink.zip", "reduce.zip", "implode.zip"));

TEST(InflateRawTest, RefusesAStreamThatEndsEarly) {
  if (SharedZipFixtures().empty())
    GTEST_SKIP() << "third-party ZIP fixtures not found (../shared/fixtures/zip)";
  const Stored stored = FirstEntryOf(SharedZipFixtures() / "chinese.zip");
  ASSERT_EQ(stored.entry.method, kMethodDeflated);
  StringSource whole(stored.data, 1000);
  StringSink out;
  EXPECT_EQ(InflateRaw(whole, out), DecodeStatus::kOk);
  EXPECT_EQ(out.out.size(), stored.entry.uncompressed_size);
  StringSource truncated(stored.data.substr(0, stored.data.size() - 10), 1000);
  EXPECT_EQ(InflateRaw(truncated, out), DecodeStatus::kCorrupt);
}

}  // namespace
}  // namespace installer
