// Helpers of the end-to-end tests: the scripted server's reply script and
// request log, the demo product's files, bounded waits and registry reads.
#ifndef TESTS_E2E_E2E_UTIL_H_
#define TESTS_E2E_E2E_UTIL_H_

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace installer::e2e {

// A Linux path of the build tree as Wine sees it (drive Z:).
std::u16string FromLinux(const std::string& linux_path);

// The demo package built by tests/demo_product, as a Linux and a Windows path.
std::string DemoPackageLinuxPath();
std::u16string DemoPackagePath();
// The demo product's configuration (config.json of its product folder).
nlohmann::json DemoConfig();
// Lower-case hex SHA-256 of a file's bytes; empty when it cannot be read.
std::string FileSha256(const std::u16string& path);

// Replaces the server's reply script: the report paths answer {"code":0};
// `routes` adds or overrides paths.
void WriteServerScript(const nlohmann::json& routes);
// "http://127.0.0.1:<port>".
std::u16string ServerBaseUrl();
std::string ServerBaseUrlUtf8();

// Every request the server logged, oldest first.
std::vector<nlohmann::json> ServerLog();
// The paths of the logged requests, in order.
std::vector<std::string> LoggedPaths();
// Waits (at most `timeout_ms`) until `path` was requested `count` times.
std::vector<nlohmann::json> WaitForRequests(const std::string& path,
                                            size_t count,
                                            uint32_t timeout_ms = 15000);

// Polls `done` every 50 ms until it holds or `timeout_ms` passed.
bool WaitUntil(const std::function<bool()>& done, uint32_t timeout_ms);

bool FileExists(const std::u16string& path);
std::string ReadFileBytes(const std::u16string& path);

// A REG_SZ value, or `missing` when the key or value is absent.
std::u16string RegString(HKEY root,
                         const std::u16string& key,
                         const std::u16string& value,
                         REGSAM view = 0,
                         const std::u16string& missing = u"<missing>");

}  // namespace installer::e2e

#endif  // TESTS_E2E_E2E_UTIL_H_
