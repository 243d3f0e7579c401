#include "server/http_exchange.h"

#include <string>
#include <vector>

#include "common/wide.h"

namespace installer {
namespace {

constexpr wchar_t kUserAgent[] = L"Mozilla/5.0 (Windows NT; installer)";

// Offers every TLS version up to the newest the system knows, so that the
// highest one both ends support is negotiated even where the system's own
// default stops at an older one.
void AllowModernTls(HINTERNET session) {
#ifndef WINHTTP_FLAG_SECURE_PROTOCOL_TLS1_3
#define WINHTTP_FLAG_SECURE_PROTOCOL_TLS1_3 0x00002000
#endif
  DWORD protocols = WINHTTP_FLAG_SECURE_PROTOCOL_TLS1 | WINHTTP_FLAG_SECURE_PROTOCOL_TLS1_1 |
                    WINHTTP_FLAG_SECURE_PROTOCOL_TLS1_2;
  DWORD with_tls13 = protocols | WINHTTP_FLAG_SECURE_PROTOCOL_TLS1_3;
  if (!WinHttpSetOption(session, WINHTTP_OPTION_SECURE_PROTOCOLS, &with_tls13,
                        sizeof(with_tls13))) {
    WinHttpSetOption(session, WINHTTP_OPTION_SECURE_PROTOCOLS, &protocols, sizeof(protocols));
  }
}

std::optional<uint64_t> QueryContentLength(HINTERNET request) {
  wchar_t text[32];
  DWORD size = sizeof(text);
  if (!WinHttpQueryHeaders(request, WINHTTP_QUERY_CONTENT_LENGTH, WINHTTP_HEADER_NAME_BY_INDEX,
                           text, &size, WINHTTP_NO_HEADER_INDEX)) {
    return std::nullopt;
  }
  uint64_t value = 0;
  const size_t length = size / sizeof(wchar_t);
  if (length == 0)
    return std::nullopt;
  for (size_t i = 0; i < length; ++i) {
    if (text[i] < L'0' || text[i] > L'9' || value > (UINT64_MAX - 9) / 10)
      return std::nullopt;
    value = value * 10 + static_cast<uint64_t>(text[i] - L'0');
  }
  return value;
}

}  // namespace

std::unique_ptr<HttpExchange> HttpExchange::Get(const std::u16string& url,
                                                const HttpExchangeOptions& options,
                                                uint32_t* windows_error) {
  auto fail = [windows_error]() -> std::unique_ptr<HttpExchange> {
    if (windows_error)
      *windows_error = GetLastError();
    return nullptr;
  };

  URL_COMPONENTS parts = {};
  parts.dwStructSize = sizeof(parts);
  parts.dwHostNameLength = static_cast<DWORD>(-1);
  parts.dwUrlPathLength = static_cast<DWORD>(-1);
  parts.dwExtraInfoLength = static_cast<DWORD>(-1);
  if (!WinHttpCrackUrl(W(url), static_cast<DWORD>(url.size()), 0, &parts))
    return fail();
  if (parts.nScheme != INTERNET_SCHEME_HTTP && parts.nScheme != INTERNET_SCHEME_HTTPS) {
    SetLastError(ERROR_WINHTTP_UNRECOGNIZED_SCHEME);
    return fail();
  }
  const std::wstring host(parts.lpszHostName, parts.dwHostNameLength);
  std::wstring object(parts.lpszUrlPath, parts.dwUrlPathLength);
  object.append(parts.lpszExtraInfo, parts.dwExtraInfoLength);
  if (object.empty() || object[0] != L'/')
    object.insert(object.begin(), L'/');

  std::unique_ptr<HttpExchange> exchange(new HttpExchange());
  exchange->session_.reset(WinHttpOpen(kUserAgent, WINHTTP_ACCESS_TYPE_DEFAULT_PROXY,
                                       WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0));
  if (!exchange->session_)
    return fail();
  HINTERNET session = exchange->session_.get();
  AllowModernTls(session);
  if (options.connect_timeout_ms) {
    DWORD value = options.connect_timeout_ms;
    WinHttpSetOption(session, WINHTTP_OPTION_CONNECT_TIMEOUT, &value, sizeof(value));
  }
  if (options.receive_timeout_ms) {
    DWORD value = options.receive_timeout_ms;
    WinHttpSetOption(session, WINHTTP_OPTION_RECEIVE_TIMEOUT, &value, sizeof(value));
    WinHttpSetOption(session, WINHTTP_OPTION_RECEIVE_RESPONSE_TIMEOUT, &value, sizeof(value));
  }

  exchange->connection_.reset(WinHttpConnect(session, host.c_str(), parts.nPort, 0));
  if (!exchange->connection_)
    return fail();

  // Certificate checks stay as WinHTTP does them by default: chain to a
  // trusted root, host name, validity dates. No security flag is ever relaxed.
  const DWORD flags = parts.nScheme == INTERNET_SCHEME_HTTPS ? WINHTTP_FLAG_SECURE : 0;
  exchange->request_.reset(WinHttpOpenRequest(exchange->connection_.get(), L"GET", object.c_str(),
                                              nullptr, WINHTTP_NO_REFERER,
                                              WINHTTP_DEFAULT_ACCEPT_TYPES, flags));
  HINTERNET request = exchange->request_.get();
  if (!request)
    return fail();
  if (options.receive_timeout_ms) {
    DWORD value = options.receive_timeout_ms;
    WinHttpSetOption(request, WINHTTP_OPTION_RECEIVE_TIMEOUT, &value, sizeof(value));
  }
  if (options.accept_json &&
      !WinHttpAddRequestHeaders(request, L"Accept: application/json", static_cast<DWORD>(-1),
                                WINHTTP_ADDREQ_FLAG_ADD | WINHTTP_ADDREQ_FLAG_REPLACE)) {
    return fail();
  }
  if (!WinHttpSendRequest(request, WINHTTP_NO_ADDITIONAL_HEADERS, 0, WINHTTP_NO_REQUEST_DATA, 0, 0,
                          0) ||
      !WinHttpReceiveResponse(request, nullptr)) {
    return fail();
  }

  DWORD status = 0;
  DWORD size = sizeof(status);
  if (!WinHttpQueryHeaders(request, WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                           WINHTTP_HEADER_NAME_BY_INDEX, &status, &size, WINHTTP_NO_HEADER_INDEX)) {
    return fail();
  }
  exchange->status_ = static_cast<int>(status);
  exchange->content_length_ = QueryContentLength(request);
  return exchange;
}

int64_t HttpExchange::Read(void* buffer, size_t size) {
  if (size == 0)
    return 0;
  DWORD chunk = size > 0x40000000u ? 0x40000000u : static_cast<DWORD>(size);
  if (content_length_) {
    const uint64_t left = *content_length_ - received_;
    if (left == 0)
      return 0;
    if (left < chunk)
      chunk = static_cast<DWORD>(left);
  }
  DWORD read = 0;
  if (!WinHttpReadData(request_.get(), buffer, chunk, &read))
    return -1;
  if (read == 0) {
    // A connection closed before the announced length is a broken transfer,
    // even where WinHTTP reports it as a normal end.
    if (content_length_ && received_ < *content_length_)
      return -1;
    return 0;
  }
  received_ += read;
  return read;
}

}  // namespace installer
