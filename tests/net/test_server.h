// Access to the scripted test servers that server_setup.sh starts for a run.
#ifndef TESTS_NET_TEST_SERVER_H_
#define TESTS_NET_TEST_SERVER_H_

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace installer::testing {

// "http://127.0.0.1:<port>" + path.
std::u16string HttpUrl(const std::string& path);
// "https://localhost:<port>" + path on the server with the trusted certificate.
std::u16string HttpsUrl(const std::string& path);
// The same server under another name than its certificate's.
std::u16string HttpsUrlByAddress(const std::string& path);
std::u16string UntrustedHttpsUrl(const std::string& path);
std::u16string BlackholeUrl(const std::string& path);
// A port nothing listens on.
std::u16string RefusedUrl(const std::string& path);

// Every request logged so far for `path`, oldest first.
std::vector<nlohmann::json> LoggedRequests(const std::string& path);
// Waits up to `timeout_ms` until `count` requests for `path` are logged.
std::vector<nlohmann::json> WaitForLoggedRequests(const std::string& path,
                                                  size_t count,
                                                  uint32_t timeout_ms = 10000);

// Adds the test certificate to the machine's trusted roots (once).
bool TrustTestCertificate();

// A fresh folder under the prefix's temporary folder, ending in "\".
std::u16string NewTempDir();

// The bytes of the server's generated body of `size` bytes.
std::string PatternBody(size_t size);

// Size of a file, -1 when it does not exist.
int64_t FileSize(const std::u16string& path);
std::string ReadFileBytes(const std::u16string& path);

}  // namespace installer::testing

#endif  // TESTS_NET_TEST_SERVER_H_
