#include "e2e_util.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "common/crypto.h"
#include "common/text.h"
#include "common/wide.h"
#include "winsys/scoped_generic.h"

namespace installer::e2e {
namespace {

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

struct HkeyTraits {
  using Type = HKEY;
  static Type Invalid() { return nullptr; }
  static bool IsValid(Type key) { return key != nullptr; }
  static void Close(Type key) { ::RegCloseKey(key); }
};
using ScopedHkey = ScopedGeneric<HkeyTraits>;

}  // namespace

std::u16string FromLinux(const std::string& linux_path) {
  std::u16string path = u"Z:" + Utf8ToUtf16(linux_path);
  for (char16_t& c : path) {
    if (c == u'/')
      c = u'\\';
  }
  return path;
}

std::string DemoPackageLinuxPath() {
  return INSTALLER_BINARY_DIR "/demo/package.zip";
}

std::u16string DemoPackagePath() {
  return FromLinux(DemoPackageLinuxPath());
}

nlohmann::json DemoConfig() {
  std::ifstream in(Utf16ToUtf8(FromLinux(INSTALLER_BINARY_DIR "/demo/product/config.json")));
  return nlohmann::json::parse(in);
}

std::string FileSha256(const std::u16string& path) {
  const std::string bytes = ReadFileBytes(path);
  if (bytes.empty())
    return std::string();
  auto hash = crypto::Sha256::Create();
  hash->Update(bytes.data(), bytes.size());
  const crypto::Sha256Digest digest = hash->Finish();
  return crypto::HexLower(digest.data(), digest.size());
}

void WriteServerScript(const nlohmann::json& routes) {
  nlohmann::json script = {
      {"/api/report/preinstall", {{"json", {{"code", 0}}}}},
      {"/api/report/install", {{"json", {{"code", 0}}}}},
      {"/api/report/install_fail", {{"json", {{"code", 0}}}}},
      {"/api/report/uninstall", {{"json", {{"code", 0}}}}},
      {"/api/report/event", {{"json", {{"code", 0}}}}},
  };
  for (const auto& [path, reply] : routes.items())
    script[path] = reply;
  const std::string target = Utf16ToUtf8(FromLinux(Env("INSTALLER_TEST_SCRIPT")));
  // Written aside and moved in: the server must never read half a script.
  const std::string temp = target + ".new";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out << script.dump();
  }
  ::MoveFileExW(W(Utf8ToUtf16(temp)), W(Utf8ToUtf16(target)), MOVEFILE_REPLACE_EXISTING);
}

std::u16string ServerBaseUrl() {
  return Utf8ToUtf16(ServerBaseUrlUtf8());
}

std::string ServerBaseUrlUtf8() {
  return "http://127.0.0.1:" + Env("INSTALLER_TEST_HTTP_PORT");
}

std::vector<nlohmann::json> ServerLog() {
  std::vector<nlohmann::json> entries;
  std::ifstream log(Utf16ToUtf8(FromLinux(Env("INSTALLER_TEST_SERVER_LOG"))));
  std::string line;
  while (std::getline(log, line)) {
    nlohmann::json entry = nlohmann::json::parse(line, nullptr, false);
    if (entry.is_object())
      entries.push_back(std::move(entry));
  }
  return entries;
}

std::vector<std::string> LoggedPaths() {
  std::vector<std::string> paths;
  for (const nlohmann::json& entry : ServerLog())
    paths.push_back(entry.value("path", ""));
  return paths;
}

std::vector<nlohmann::json> WaitForRequests(const std::string& path,
                                            size_t count,
                                            uint32_t timeout_ms) {
  std::vector<nlohmann::json> found;
  WaitUntil(
      [&] {
        found.clear();
        for (nlohmann::json& entry : ServerLog()) {
          if (entry.value("path", "") == path)
            found.push_back(std::move(entry));
        }
        return found.size() >= count;
      },
      timeout_ms);
  return found;
}

bool WaitUntil(const std::function<bool()>& done, uint32_t timeout_ms) {
  const ULONGLONG start = ::GetTickCount64();
  for (;;) {
    if (done())
      return true;
    if (::GetTickCount64() - start > timeout_ms)
      return false;
    ::Sleep(50);
  }
}

bool FileExists(const std::u16string& path) {
  const DWORD attributes = ::GetFileAttributesW(W(path));
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::string ReadFileBytes(const std::u16string& path) {
  std::ifstream in(Utf16ToUtf8(path), std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::u16string RegString(HKEY root,
                         const std::u16string& key,
                         const std::u16string& value,
                         REGSAM view,
                         const std::u16string& missing) {
  HKEY raw = nullptr;
  if (::RegOpenKeyExW(root, W(key), 0, KEY_READ | view, &raw) != ERROR_SUCCESS)
    return missing;
  ScopedHkey opened(raw);
  wchar_t buffer[2048] = {};
  DWORD size = sizeof(buffer) - sizeof(wchar_t);
  DWORD type = 0;
  if (::RegQueryValueExW(opened.get(), value.empty() ? nullptr : W(value), nullptr, &type,
                         reinterpret_cast<BYTE*>(buffer), &size) != ERROR_SUCCESS ||
      (type != REG_SZ && type != REG_EXPAND_SZ)) {
    return missing;
  }
  return FromW(buffer);
}

}  // namespace installer::e2e
