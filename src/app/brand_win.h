// Making a branded installer: a copy of the unbranded installer that carries a
// product folder's files as resources of type "file". The input installer is
// never written to, and the output appears only complete: it is built under a
// temporary name next to it, read back, and then moved into place.
#ifndef APP_BRAND_WIN_H_
#define APP_BRAND_WIN_H_

#include <string>

namespace installer {

// Exit codes of the brand tool.
enum class BrandExitCode : int {
  kSuccess = 0,
  // The product folder, the installer or the output path was refused; nothing written.
  kRefused = 1,
  // Wrong command line.
  kUsage = 2,
  // The branded copy could not be written; no output was left behind.
  kWriteFailed = 3,
};

struct BrandResult {
  BrandExitCode code = BrandExitCode::kSuccess;
  // One line: what was embedded, or why nothing was written.
  std::u16string message;
};

// The product folder's "config.json" becomes "configfile" (required), its
// pictures replace the installer's built-in ones, and its "package.zip" becomes
// "zipfile". Without a "package.zip" the copy carries no package at all, so a
// re-branded installer never ships another product's package.
BrandResult BrandInstaller(const std::u16string& installer,
                           const std::u16string& product_dir,
                           const std::u16string& output);

}  // namespace installer

#endif  // APP_BRAND_WIN_H_
