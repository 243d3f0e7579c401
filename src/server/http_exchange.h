// One GET over WinHTTP, shared by the request layer and the package download:
// redirects followed, TLS with the server certificate checked against the
// system's roots and host name for https addresses, the body read in pieces.
#ifndef SERVER_HTTP_EXCHANGE_H_
#define SERVER_HTTP_EXCHANGE_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "server/http_handle.h"

namespace installer {

struct HttpExchangeOptions {
  // 0 keeps WinHTTP's default for that step.
  uint32_t connect_timeout_ms = 0;
  // Longest wait for the reply headers and for each piece of the body.
  uint32_t receive_timeout_ms = 0;
  // Sends "Accept: application/json".
  bool accept_json = false;
};

class HttpExchange {
 public:
  // Sends a GET of the absolute address `url` and waits for the headers of
  // the final reply. Null on any failure before a status arrives: a bad
  // address, a scheme other than http/https, name resolution, connection,
  // TLS, time-out. The Windows error is left in *windows_error if given.
  static std::unique_ptr<HttpExchange> Get(const std::u16string& url,
                                           const HttpExchangeOptions& options,
                                           uint32_t* windows_error = nullptr);

  int status() const { return status_; }
  // The body length the reply announces, if any.
  std::optional<uint64_t> content_length() const { return content_length_; }

  // Reads up to `size` bytes of the body. Returns the count read, 0 at the
  // end of a complete body, -1 on failure, which includes a connection that
  // ends before the announced length has arrived.
  int64_t Read(void* buffer, size_t size);

 private:
  HttpExchange() = default;

  UniqueHinternet session_;
  UniqueHinternet connection_;
  UniqueHinternet request_;
  int status_ = 0;
  std::optional<uint64_t> content_length_;
  uint64_t received_ = 0;
};

}  // namespace installer

#endif  // SERVER_HTTP_EXCHANGE_H_
