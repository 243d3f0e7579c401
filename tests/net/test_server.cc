#include "test_server.h"

#include <windows.h>
// After windows.h, which it builds on.
#include <wincrypt.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "common/text.h"
#include "common/wide.h"

namespace installer::testing {
namespace {

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// The Linux paths of the harness seen from inside Wine.
std::string WinePath(const std::string& linux_path) {
  std::string path = "Z:" + linux_path;
  for (char& c : path) {
    if (c == '/')
      c = '\\';
  }
  return path;
}

std::u16string Url(const char* scheme_host, const char* port_env, const std::string& path) {
  return Ascii(std::string(scheme_host) + ":" + Env(port_env) + path);
}

}  // namespace

std::u16string HttpUrl(const std::string& path) {
  return Url("http://127.0.0.1", "INSTALLER_TEST_HTTP_PORT", path);
}
std::u16string HttpsUrl(const std::string& path) {
  return Url("https://localhost", "INSTALLER_TEST_HTTPS_PORT", path);
}
std::u16string HttpsUrlByAddress(const std::string& path) {
  return Url("https://127.0.0.1", "INSTALLER_TEST_HTTPS_PORT", path);
}
std::u16string UntrustedHttpsUrl(const std::string& path) {
  return Url("https://localhost", "INSTALLER_TEST_UNTRUSTED_PORT", path);
}
std::u16string BlackholeUrl(const std::string& path) {
  return Url("http://127.0.0.1", "INSTALLER_TEST_BLACKHOLE_PORT", path);
}
std::u16string RefusedUrl(const std::string& path) {
  return Ascii("http://127.0.0.1:1" + path);
}

std::vector<nlohmann::json> LoggedRequests(const std::string& path) {
  std::vector<nlohmann::json> found;
  std::ifstream log(WinePath(Env("INSTALLER_TEST_SERVER_LOG")));
  std::string line;
  while (std::getline(log, line)) {
    if (line.empty())
      continue;
    nlohmann::json entry = nlohmann::json::parse(line, nullptr, false);
    if (entry.is_object() && entry.value("path", "") == path)
      found.push_back(entry);
  }
  return found;
}

std::vector<nlohmann::json> WaitForLoggedRequests(const std::string& path,
                                                  size_t count,
                                                  uint32_t timeout_ms) {
  const ULONGLONG start = GetTickCount64();
  for (;;) {
    std::vector<nlohmann::json> found = LoggedRequests(path);
    if (found.size() >= count || GetTickCount64() - start > timeout_ms)
      return found;
    Sleep(20);
  }
}

bool TrustTestCertificate() {
  static const bool trusted = [] {
    std::ifstream file(WinePath(Env("INSTALLER_TEST_CA_CERT")), std::ios::binary);
    std::stringstream der;
    der << file.rdbuf();
    const std::string bytes = der.str();
    if (bytes.empty())
      return false;
    HCERTSTORE store =
        CertOpenStore(CERT_STORE_PROV_SYSTEM_W, 0, 0, CERT_SYSTEM_STORE_LOCAL_MACHINE, L"Root");
    if (!store)
      return false;
    const BOOL added = CertAddEncodedCertificateToStore(
        store, X509_ASN_ENCODING, reinterpret_cast<const BYTE*>(bytes.data()),
        static_cast<DWORD>(bytes.size()), CERT_STORE_ADD_REPLACE_EXISTING, nullptr);
    CertCloseStore(store, 0);
    return added != FALSE;
  }();
  return trusted;
}

std::u16string NewTempDir() {
  static int counter = 0;
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  std::u16string dir = FromW(temp) + u"net_test_" + Ascii(std::to_string(GetCurrentProcessId())) +
                       u"_" + Ascii(std::to_string(++counter)) + u"\\";
  CreateDirectoryW(W(dir), nullptr);
  return dir;
}

std::string PatternBody(size_t size) {
  std::string body(size, '\0');
  for (size_t i = 0; i < size; ++i)
    body[i] = static_cast<char>(i % 251);
  return body;
}

int64_t FileSize(const std::u16string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExW(W(path), GetFileExInfoStandard, &data))
    return -1;
  return (static_cast<int64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

std::string ReadFileBytes(const std::u16string& path) {
  std::ifstream file(reinterpret_cast<const wchar_t*>(path.c_str()), std::ios::binary);
  std::stringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

}  // namespace installer::testing
