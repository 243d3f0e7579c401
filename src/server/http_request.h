// The request layer of the statistics-server client: one GET to an address,
// the reply text and a success flag; blocking, or carried out on a short-lived
// worker thread whose finish step runs on the main thread. Windows only.
#ifndef SERVER_HTTP_REQUEST_H_
#define SERVER_HTTP_REQUEST_H_

#include <cstdint>
#include <functional>
#include <string>

#include "winsys/worker_thread.h"

namespace installer {

// The only method code this system uses.
constexpr int kHttpMethodGet = 1;
// Connect time-out of every statistics-server call.
constexpr int kHttpGetTimeoutMs = 5000;

// One request, copied by value into the thread that carries it out.
struct THttpData {
  std::u16string url;     // absolute, as a rule without a query
  std::u16string params;  // "name=value" pairs joined by "&"
  int httpMethod = kHttpMethodGet;
  int timeout = kHttpGetTimeoutMs;  // connect time-out in milliseconds
};

// Sends `url` joined with `params` (JoinUrlAndParams) as an HTTP/1.1 GET with
// "Accept: application/json", follows redirects and waits at most `timeout`
// ms for the connection. True only for a final status of 200 to 299; then
// `respData` holds the body decoded as UTF-8. Every failure, including a
// method code other than GET, gives false and an empty `respData`; nothing
// is thrown. https addresses (scheme in any case) get TLS with the server's
// certificate checked against the system's roots and host name.
bool HttpRequest(const std::u16string& url,
                 const std::u16string& params,
                 int httpMethod,
                 int timeout,
                 std::u16string& respData);

// Carries out one request on a worker thread that frees itself when done. Its
// finish step runs on the main thread (RunOnMainThread) and calls the handler.
class THttpThread : public TThread {
 public:
  using TOnFinishEvent =
      std::function<void(THttpThread* Sender, const std::u16string& respData, bool HttpSuccess)>;

  // Always created suspended, whatever `CreateSuspended` says; Start() runs it.
  THttpThread(bool CreateSuspended, const THttpData& HttpData);
  ~THttpThread() override;

  void SetOnFinish(TOnFinishEvent handler) { FOnFinish = std::move(handler); }

 protected:
  void Execute() override;

 private:
  THttpData FHttpData;
  std::u16string FRespData;
  bool FHttpSuccess = false;
  TOnFinishEvent FOnFinish;
};

// Starts a THttpThread for the request and returns at once.
void HttpRequestByThread(const std::u16string& url,
                         const std::u16string& params,
                         int httpMethod,
                         int timeout,
                         THttpThread::TOnFinishEvent OnFinish);

// A GET with the statistics server's connect time-out. Blocking: the result
// and reply of HttpRequest. By thread: the request goes out in the background
// with nobody to see its outcome; true at once and `respData` untouched.
bool HttpGet(const std::u16string& url,
             const std::u16string& params,
             std::u16string& respData,
             bool byThread);

}  // namespace installer

#endif  // SERVER_HTTP_REQUEST_H_
