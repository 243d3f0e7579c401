// Runs the real brand.exe on the real installer.exe, as a publisher would, and
// reads the result back the way the installer reads its own resources.
#include "app/brand_win.h"

#include <windows.h>

#include <zlib.h>

#include <functional>
#include <string>
#include <vector>

#include "app/product_folder.h"
#include "app/resource_update_win.h"
#include "common/crypto.h"
#include "common/text.h"
#include "common/wide.h"
#include "gtest/gtest.h"
#include "winsys/scoped_generic.h"

namespace installer {
namespace {

// Under Wine the Linux file system is drive Z:.
std::u16string FromBuildTree(const std::string& linux_path) {
  std::u16string path = u"Z:" + Utf8ToUtf16(linux_path);
  for (char16_t& c : path) {
    if (c == u'/')
      c = u'\\';
  }
  return path;
}

const std::u16string kInstaller = FromBuildTree(INSTALLER_BINARY_DIR "/bin/installer.exe");
const std::u16string kBrand = FromBuildTree(INSTALLER_BINARY_DIR "/bin/brand.exe");
const std::u16string kDemoPackage = FromBuildTree(INSTALLER_BINARY_DIR "/demo/package.zip");
const std::u16string kDemoProduct = FromBuildTree(INSTALLER_BINARY_DIR "/demo/product");

bool Exists(const std::u16string& path) {
  return ::GetFileAttributesW(W(path)) != INVALID_FILE_ATTRIBUTES;
}

std::string ReadFileBytes(const std::u16string& path) {
  UniqueHandle file(
      ::CreateFileW(W(path), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
  std::string bytes;
  if (!file)
    return bytes;
  char buffer[65536];
  DWORD done = 0;
  while (::ReadFile(file.get(), buffer, sizeof(buffer), &done, nullptr) && done)
    bytes.append(buffer, done);
  return bytes;
}

void WriteFileBytes(const std::u16string& path, const std::string& bytes) {
  UniqueHandle file(::CreateFileW(W(path), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
  ASSERT_TRUE(file) << Utf16ToUtf8(path);
  DWORD done = 0;
  ASSERT_TRUE(
      ::WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &done, nullptr));
}

std::string Sha256Hex(const std::u16string& path) {
  const std::string bytes = ReadFileBytes(path);
  auto hash = crypto::Sha256::Create();
  hash->Update(bytes.data(), bytes.size());
  const crypto::Sha256Digest digest = hash->Finish();
  return crypto::HexLower(digest.data(), digest.size());
}

// A 1 x 1 PNG of one colour: distinct bytes per picture, so a mix-up shows.
std::string MakePng(uint8_t red, uint8_t green, uint8_t blue) {
  auto chunk = [](const std::string& type, const std::string& data) {
    std::string out;
    const uint32_t size = static_cast<uint32_t>(data.size());
    for (int shift = 24; shift >= 0; shift -= 8)
      out.push_back(static_cast<char>(size >> shift));
    const std::string body = type + data;
    out += body;
    const uLong crc =
        crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()));
    for (int shift = 24; shift >= 0; shift -= 8)
      out.push_back(static_cast<char>(crc >> shift));
    return out;
  };
  const std::string header("\0\0\0\1\0\0\0\1\x08\x02\0\0\0", 13);  // 1 x 1, 8-bit RGB
  const char row[] = {0, static_cast<char>(red), static_cast<char>(green), static_cast<char>(blue)};
  Bytef packed[64];
  uLongf packed_size = sizeof(packed);
  compress(packed, &packed_size, reinterpret_cast<const Bytef*>(row), sizeof(row));
  return std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) +
         chunk("IDAT", std::string(reinterpret_cast<char*>(packed), packed_size)) +
         chunk("IEND", "");
}

struct ProcessResult {
  DWORD exit_code = ~0u;
  std::string out;
  std::string err;
};

std::u16string Quote(const std::u16string& arg) {
  return u"\"" + arg + u"\"";
}

class BrandToolTest : public ::testing::Test {
 public:
  void SetUp() override {
    wchar_t temp[MAX_PATH];
    ::GetTempPathW(MAX_PATH, temp);
    static int counter = 0;
    dir_ = FromW(temp) + u"brand_test_" + Ascii(std::to_string(::GetCurrentProcessId())) + u"_" +
           Ascii(std::to_string(++counter));
    ASSERT_TRUE(::CreateDirectoryW(W(dir_), nullptr));
    product_ = dir_ + u"\\product";
    ASSERT_TRUE(::CreateDirectoryW(W(product_), nullptr));
    // The refusals work on a copy, so that no fault can touch the build's installer.
    installer_copy_ = dir_ + u"\\installer.exe";
    ASSERT_TRUE(::CopyFileW(W(kInstaller), W(installer_copy_), TRUE));
    output_ = dir_ + u"\\branded_partnerA.exe";
  }

  void TearDown() override { RemoveTree(dir_); }

  static void RemoveTree(const std::u16string& path) {
    WIN32_FIND_DATAW found;
    HANDLE find = ::FindFirstFileW(W(path + u"\\*"), &found);
    if (find != INVALID_HANDLE_VALUE) {
      do {
        const std::u16string name = FromW(found.cFileName);
        if (name == u"." || name == u"..")
          continue;
        const std::u16string child = path + u"\\" + name;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
          RemoveTree(child);
        } else {
          ::SetFileAttributesW(W(child), FILE_ATTRIBUTE_NORMAL);
          ::DeleteFileW(W(child));
        }
      } while (::FindNextFileW(find, &found));
      ::FindClose(find);
    }
    ::RemoveDirectoryW(W(path));
  }

  void Put(const std::u16string& name, const std::string& bytes) {
    WriteFileBytes(product_ + u"\\" + name, bytes);
  }

  void PutFullProduct() {
    Put(u"config.json",
        "{\"SoftId\":\"DemoApp\",\"Title\":\"DemoApp \xE6\xBC\x94\xE7\xA4\xBA\","
        "\"MainProg\":\"DemoApp.exe\"}");
    Put(u"bgpic.png", MakePng(1, 0, 0));
    Put(u"logo.png", MakePng(2, 0, 0));
    Put(u"minilogo.png", MakePng(3, 0, 0));
    Put(u"btninst01.png", MakePng(4, 0, 0));
    Put(u"btninst02.png", MakePng(5, 0, 0));
    Put(u"btninst03.png", MakePng(6, 0, 0));
    ASSERT_TRUE(::CopyFileW(W(kDemoPackage), W(product_ + u"\\package.zip"), FALSE))
        << "demo package missing: " << Utf16ToUtf8(kDemoPackage);
  }

  // Runs a program with its output captured in files.
  ProcessResult Run(const std::u16string& program, const std::vector<std::u16string>& args) {
    std::u16string command = Quote(program);
    for (const std::u16string& arg : args)
      command += u" " + Quote(arg);
    SECURITY_ATTRIBUTES inherit = {sizeof(inherit), nullptr, TRUE};
    const std::u16string out_path = dir_ + u"\\stdout.txt";
    const std::u16string err_path = dir_ + u"\\stderr.txt";
    ProcessResult result;
    {
      UniqueHandle out(::CreateFileW(W(out_path), GENERIC_WRITE, FILE_SHARE_READ, &inherit,
                                     CREATE_ALWAYS, 0, nullptr));
      UniqueHandle err(::CreateFileW(W(err_path), GENERIC_WRITE, FILE_SHARE_READ, &inherit,
                                     CREATE_ALWAYS, 0, nullptr));
      STARTUPINFOW startup = {};
      startup.cb = sizeof(startup);
      startup.dwFlags = STARTF_USESTDHANDLES;
      startup.hStdInput = nullptr;
      startup.hStdOutput = out.get();
      startup.hStdError = err.get();
      PROCESS_INFORMATION process = {};
      if (!::CreateProcessW(nullptr, W(command), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                            &startup, &process)) {
        ADD_FAILURE() << "cannot start " << Utf16ToUtf8(command);
        return result;
      }
      UniqueHandle process_handle(process.hProcess);
      UniqueHandle thread_handle(process.hThread);
      EXPECT_EQ(::WaitForSingleObject(process.hProcess, 60000), WAIT_OBJECT_0);
      ::GetExitCodeProcess(process.hProcess, &result.exit_code);
    }
    result.out = ReadFileBytes(out_path);
    result.err = ReadFileBytes(err_path);
    return result;
  }

  ProcessResult Brand(const std::u16string& installer, const std::u16string& output) {
    return Run(kBrand, {installer, product_, output});
  }

  // What the installer will find when it asks for its own resource.
  static std::optional<std::string> FileResource(const std::u16string& exe,
                                                 const std::u16string& name) {
    UniqueDataModule module = LoadDataModule(exe);
    if (!module)
      return std::nullopt;
    HRSRC found = ::FindResourceW(module.get(), W(name), L"file");
    if (!found)
      return std::nullopt;
    const void* data = ::LockResource(::LoadResource(module.get(), found));
    return std::string(static_cast<const char*>(data), ::SizeofResource(module.get(), found));
  }

  static size_t LanguageCount(const std::u16string& exe, const std::u16string& name) {
    UniqueDataModule module = LoadDataModule(exe);
    return module ? ResourceLanguages(module.get(), ResourceKey(u"file"), ResourceKey(name)).size()
                  : 0;
  }

  std::u16string dir_;
  std::u16string product_;
  std::u16string installer_copy_;
  std::u16string output_;
};

TEST_F(BrandToolTest, EmbedsEveryFileAndLeavesTheInstallerUntouched) {
  PutFullProduct();
  const std::string installer_hash = Sha256Hex(kInstaller);

  const ProcessResult result = Brand(kInstaller, output_);

  ASSERT_EQ(result.exit_code, 0u) << result.err;
  EXPECT_EQ(result.err, "");
  EXPECT_NE(result.out.find("configfile"), std::string::npos) << result.out;
  EXPECT_EQ(Sha256Hex(kInstaller), installer_hash);
  EXPECT_FALSE(Exists(output_ + u".branding"));
  for (const BrandingFile& file : kBrandingFiles) {
    const std::u16string name(file.resource_name);
    const std::optional<std::string> embedded = FileResource(output_, name);
    ASSERT_TRUE(embedded) << Utf16ToUtf8(name);
    EXPECT_TRUE(*embedded == ReadFileBytes(product_ + u"\\" + std::u16string(file.file_name)))
        << Utf16ToUtf8(name);
    EXPECT_EQ(LanguageCount(output_, name), 1u) << Utf16ToUtf8(name);
  }
  // Upper-case lookups, as the resource compiler stores names, find the same.
  UniqueDataModule module = LoadDataModule(output_);
  EXPECT_TRUE(::FindResourceW(module.get(), L"CONFIGFILE", L"FILE"));
  // The manifest that asks for administrator rights survives the update.
  HRSRC manifest = ::FindResourceW(module.get(), MAKEINTRESOURCEW(1), RT_MANIFEST);
  ASSERT_TRUE(manifest);
  const std::string manifest_text(
      static_cast<const char*>(::LockResource(::LoadResource(module.get(), manifest))),
      ::SizeofResource(module.get(), manifest));
  EXPECT_NE(manifest_text.find("requireAdministrator"), std::string::npos);
  EXPECT_NE(manifest_text.find("Microsoft.Windows.Common-Controls"), std::string::npos);
}

TEST_F(BrandToolTest, BrandsTheDemoProduct) {
  const ProcessResult result = Run(kBrand, {kInstaller, kDemoProduct, output_});
  ASSERT_EQ(result.exit_code, 0u) << result.err;
  EXPECT_EQ(FileResource(output_, u"configfile"), ReadFileBytes(kDemoProduct + u"\\config.json"));
  EXPECT_FALSE(FileResource(output_, u"zipfile"));
}

// The build's installer is the unbranded one: no product, no package.
TEST_F(BrandToolTest, TheBuiltInstallerCarriesNoProduct) {
  EXPECT_FALSE(FileResource(kInstaller, u"configfile"));
  EXPECT_FALSE(FileResource(kInstaller, u"zipfile"));
}

// Re-branding a branded copy replaces in place (one language, no shadow copy),
// keeps pictures the new folder does not give, and never keeps the old package.
TEST_F(BrandToolTest, RebrandingReplacesAndDropsTheOldPackage) {
  PutFullProduct();
  ASSERT_EQ(Brand(kInstaller, output_).exit_code, 0u);
  const std::u16string second = dir_ + u"\\second.exe";
  RemoveTree(product_);
  ASSERT_TRUE(::CreateDirectoryW(W(product_), nullptr));
  Put(u"config.json", "{\"SoftId\":\"OtherApp\"}");
  Put(u"logo.png", MakePng(9, 9, 9));

  const ProcessResult result = Brand(output_, second);

  ASSERT_EQ(result.exit_code, 0u) << result.err;
  EXPECT_EQ(FileResource(second, u"configfile"), "{\"SoftId\":\"OtherApp\"}");
  EXPECT_EQ(FileResource(second, u"logo"), MakePng(9, 9, 9));
  EXPECT_EQ(FileResource(second, u"bgpic"), MakePng(1, 0, 0));
  EXPECT_FALSE(FileResource(second, u"zipfile"));
  EXPECT_EQ(LanguageCount(second, u"configfile"), 1u);
  EXPECT_EQ(LanguageCount(second, u"logo"), 1u);
}

// A picture built into the installer in another language than the neutral one
// must not survive beside the product's picture: the loader could pick either.
TEST_F(BrandToolTest, ReplacesABuiltInPictureOfAnyLanguage) {
  const LANGID kEnglish = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);
  const std::u16string installer = dir_ + u"\\english.exe";
  ASSERT_TRUE(::CopyFileW(W(installer_copy_), W(installer), FALSE));
  {
    std::vector<ResourceEntry> kept;
    {
      UniqueDataModule module = LoadDataModule(installer_copy_);
      kept = ReadAllResources(module.get());
    }
    ResourceRewrite rewrite(installer);
    ASSERT_TRUE(rewrite.is_open());
    for (const ResourceEntry& entry : kept)
      ASSERT_TRUE(rewrite.Put(entry.type, entry.name, entry.language, entry.bytes));
    ASSERT_TRUE(
        rewrite.Put(ResourceKey(u"file"), ResourceKey(u"bgpic"), kEnglish, MakePng(7, 7, 7)));
    ASSERT_TRUE(
        rewrite.Put(ResourceKey(u"file"), ResourceKey(u"logo"), kEnglish, MakePng(8, 8, 8)));
    ASSERT_TRUE(rewrite.Commit());
  }
  ASSERT_EQ(FileResource(installer, u"bgpic"), MakePng(7, 7, 7));
  Put(u"config.json", "{\"SoftId\":\"DemoApp\"}");
  Put(u"bgpic.png", MakePng(1, 2, 3));

  ASSERT_EQ(Brand(installer, output_).exit_code, 0u);

  EXPECT_EQ(LanguageCount(output_, u"bgpic"), 1u);
  EXPECT_EQ(FileResource(output_, u"bgpic"), MakePng(1, 2, 3));
  // A built-in picture the product does not replace stays as it was built.
  EXPECT_EQ(FileResource(output_, u"logo"), MakePng(8, 8, 8));
  UniqueDataModule module = LoadDataModule(output_);
  EXPECT_EQ(ResourceLanguages(module.get(), ResourceKey(u"file"), ResourceKey(u"logo")),
            std::vector<LANGID>{kEnglish});
}

TEST_F(BrandToolTest, ReplacesAnExistingOutput) {
  Put(u"config.json", "{\"SoftId\":\"DemoApp\"}");
  WriteFileBytes(output_, "an older build");
  ASSERT_EQ(Brand(kInstaller, output_).exit_code, 0u);
  EXPECT_EQ(FileResource(output_, u"configfile"), "{\"SoftId\":\"DemoApp\"}");
}

struct Refusal {
  const char* name;
  std::function<void(BrandToolTest*, std::vector<std::u16string>*)> setup;
  DWORD exit_code;
  const char* message;  // a part of the one-line reason
};

TEST_F(BrandToolTest, RefusesWithOneLineAndWritesNothing) {
  auto config = [](const std::string& text) {
    return [text](BrandToolTest* t, std::vector<std::u16string>*) { t->Put(u"config.json", text); };
  };
  auto good_config_and = [](const std::u16string& name, const std::string& bytes) {
    return [name, bytes](BrandToolTest* t, std::vector<std::u16string>*) {
      t->Put(u"config.json", "{\"SoftId\":\"DemoApp\"}");
      t->Put(name, bytes);
    };
  };
  const Refusal kRefusals[] = {
      {"no configuration", [](BrandToolTest*, std::vector<std::u16string>*) {}, 1,
       "config.json: missing"},
      {"configuration not JSON", config("SoftId=DemoApp"), 1, "not valid JSON"},
      {"configuration an array", config("[]"), 1, "not a JSON object"},
      {"no SoftId", config("{\"Title\":\"x\"}"), 1, "no \"SoftId\""},
      {"empty SoftId", config("{\"SoftId\":\"\"}"), 1, "\"SoftId\" is empty"},
      {"empty configuration", config(""), 1, "empty file"},
      {"configuration is a folder",
       [](BrandToolTest* t, std::vector<std::u16string>*) {
         ::CreateDirectoryW(W(t->product_ + u"\\config.json"), nullptr);
       },
       1, "a folder"},
      {"picture not PNG", good_config_and(u"bgpic.png", "GIF89a"), 1, "bgpic.png: not a PNG"},
      {"package not ZIP", good_config_and(u"package.zip", "Rar!"), 1, "package.zip: not a ZIP"},
      {"product folder missing",
       [](BrandToolTest* t, std::vector<std::u16string>* args) {
         (*args)[1] = t->dir_ + u"\\nowhere";
       },
       1, "product folder not found"},
      {"installer missing",
       [](BrandToolTest* t, std::vector<std::u16string>* args) {
         t->Put(u"config.json", "{\"SoftId\":\"DemoApp\"}");
         (*args)[0] = t->dir_ + u"\\missing.exe";
       },
       1, "installer not found"},
      {"installer not a program",
       [](BrandToolTest* t, std::vector<std::u16string>* args) {
         t->Put(u"config.json", "{\"SoftId\":\"DemoApp\"}");
         WriteFileBytes(t->dir_ + u"\\text.exe", "just text");
         (*args)[0] = t->dir_ + u"\\text.exe";
       },
       1, "not a Windows program"},
      {"output is the installer",
       [](BrandToolTest* t, std::vector<std::u16string>* args) {
         t->Put(u"config.json", "{\"SoftId\":\"DemoApp\"}");
         (*args)[2] = AsciiUpperCase(t->installer_copy_);
       },
       1, "would overwrite the installer"},
      {"output folder missing",
       [](BrandToolTest* t, std::vector<std::u16string>* args) {
         t->Put(u"config.json", "{\"SoftId\":\"DemoApp\"}");
         (*args)[2] = t->dir_ + u"\\no\\such\\folder\\out.exe";
       },
       3, "cannot copy the installer"},
      {"too few arguments",
       [](BrandToolTest*, std::vector<std::u16string>* args) { args->pop_back(); }, 2,
       "usage: brand.exe INSTALLER PRODUCT_DIR OUTPUT"},
  };
  const std::string installer_hash = Sha256Hex(installer_copy_);
  for (const Refusal& refusal : kRefusals) {
    SCOPED_TRACE(refusal.name);
    RemoveTree(product_);
    ASSERT_TRUE(::CreateDirectoryW(W(product_), nullptr));
    WriteFileBytes(output_, "the previous good build");
    std::vector<std::u16string> args = {installer_copy_, product_, output_};
    refusal.setup(this, &args);

    const ProcessResult result = Run(kBrand, args);

    EXPECT_EQ(result.exit_code, refusal.exit_code);
    EXPECT_NE(result.err.find(refusal.message), std::string::npos) << result.err;
    ASSERT_FALSE(result.err.empty());
    EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << result.err;  // one line
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(ReadFileBytes(output_), "the previous good build");
    EXPECT_FALSE(Exists(output_ + u".branding"));
    EXPECT_EQ(Sha256Hex(installer_copy_), installer_hash);
  }
}

}  // namespace
}  // namespace installer
