// Helpers shared by the ZIP reader's tests: where the generated and the
// third-party archives are, a scratch folder, and whole-file comparisons.
#ifndef TRANSFER_ZIP_TEST_UTIL_H_
#define TRANSFER_ZIP_TEST_UTIL_H_

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "common/text.h"

namespace installer::testing {

namespace fs = std::filesystem;

// A build-machine path as this process sees it: under Wine the Linux root is
// drive Z:.
inline fs::path HostPath(const std::string& linux_path) {
#ifdef _WIN32
  return fs::path(u"Z:" + Utf8ToUtf16(linux_path)).make_preferred();
#else
  return fs::path(linux_path);
#endif
}

// The archives made by testdata/make_test_archives.py. On Linux the test makes
// them itself (once, under a lock, as CTest runs cases in parallel); under Wine
// a CTest fixture has made them before the test starts.
inline fs::path GeneratedArchives() {
  const std::string out = std::string(INSTALLER_BINARY_DIR) + "/zip_test_archives";
#ifndef _WIN32
  static const bool made = [&] {
    const std::string command = "flock '" + out +
                                ".lock' python3 '" INSTALLER_SOURCE_DIR
                                "/src/transfer/testdata/make_test_archives.py' '" +
                                out + "'";
    return std::system(command.c_str()) == 0;
  }();
  (void)made;
#endif
  return HostPath(out);
}

// Third-party archives next to the repository; empty when absent.
inline fs::path SharedZipFixtures() {
  const fs::path dir = HostPath(std::string(INSTALLER_SOURCE_DIR) + "/../shared/fixtures/zip");
  std::error_code error;
  return fs::is_directory(dir, error) ? dir : fs::path();
}

inline std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteAll(const fs::path& path, const std::string& data) {
  std::ofstream(path, std::ios::binary) << data;
}

// A fresh folder under the temporary folder, removed with the object.
class ScratchFolder {
 public:
  ScratchFolder() {
    std::random_device random;
    path_ = fs::temp_directory_path() / ("zip_test_" + std::to_string(random()));
    fs::create_directories(path_);
  }
  ~ScratchFolder() {
    std::error_code error;
    // Read-only files would stop remove_all on Windows.
    for (auto it = fs::recursive_directory_iterator(path_, error);
         !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
      fs::permissions(it->path(), fs::perms::owner_write, fs::perm_options::add, error);
    }
    fs::remove_all(path_, error);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

}  // namespace installer::testing

#endif  // TRANSFER_ZIP_TEST_UTIL_H_
