#include "transfer/file_sink.h"

namespace installer {

namespace {

class DiscardingOutputFile : public OutputFile {
 public:
  bool Write(const uint8_t*, size_t) override { return true; }
  bool Close() override { return true; }
};

class DiscardingFileSink : public FileSink {
 public:
  bool MakeFolders(const std::u16string&) override { return true; }
  std::unique_ptr<OutputFile> OpenForWrite(const std::u16string&) override {
    return std::make_unique<DiscardingOutputFile>();
  }
  void Remove(const std::u16string&) override {}
  void SetDosAttributes(const std::u16string&, uint32_t, bool) override {}
};

}  // namespace

std::unique_ptr<FileSink> NewDiscardingFileSink() {
  return std::make_unique<DiscardingFileSink>();
}

}  // namespace installer
