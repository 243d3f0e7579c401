#include "server/http_request.h"

#include <windows.h>

#include <string>

#include "common/text.h"
#include "server/http_exchange.h"
#include "server/http_query.h"
#include "winsys/main_thread_call.h"

namespace installer {
namespace {

bool RunRequest(const std::u16string& url,
                const std::u16string& params,
                int timeout,
                std::u16string& respData) {
  HttpExchangeOptions options;
  options.connect_timeout_ms = timeout > 0 ? static_cast<uint32_t>(timeout) : 0;
  options.accept_json = true;
  std::unique_ptr<HttpExchange> exchange =
      HttpExchange::Get(JoinUrlAndParams(url, params), options);
  if (!exchange || !IsSuccessStatus(exchange->status()))
    return false;

  std::string body;
  char buffer[16 * 1024];
  for (;;) {
    const int64_t read = exchange->Read(buffer, sizeof(buffer));
    if (read < 0)
      return false;
    if (read == 0)
      break;
    body.append(buffer, static_cast<size_t>(read));
  }
  respData = Utf8ToUtf16(body);
  return true;
}

}  // namespace

bool HttpRequest(const std::u16string& url,
                 const std::u16string& params,
                 int httpMethod,
                 int timeout,
                 std::u16string& respData) {
  respData.clear();
  if (httpMethod != kHttpMethodGet)
    return false;
  try {
    std::u16string reply;
    if (!RunRequest(url, params, timeout, reply))
      return false;
    respData = std::move(reply);
    return true;
  } catch (...) {
    return false;
  }
}

THttpThread::THttpThread(bool /*CreateSuspended*/, const THttpData& HttpData)
    : FHttpData(HttpData) {}

THttpThread::~THttpThread() {
  WaitFor();
}

void THttpThread::Execute() {
  FHttpSuccess = HttpRequest(FHttpData.url, FHttpData.params, FHttpData.httpMethod,
                             FHttpData.timeout, FRespData);
  // The finish step is handed over even without a handler: the worker ends
  // only after the main thread has seen it finish.
  RunOnMainThread([this] {
    if (FOnFinish)
      FOnFinish(this, FRespData, FHttpSuccess);
  });
}

void HttpRequestByThread(const std::u16string& url,
                         const std::u16string& params,
                         int httpMethod,
                         int timeout,
                         THttpThread::TOnFinishEvent OnFinish) {
  THttpData data;
  data.url = url;
  data.params = params;
  data.httpMethod = httpMethod;
  data.timeout = timeout;
  auto* thread = new THttpThread(true, data);
  thread->SetOnFinish(std::move(OnFinish));
  thread->SetFreeOnTerminate(true);
  thread->Start();
}

bool HttpGet(const std::u16string& url,
             const std::u16string& params,
             std::u16string& respData,
             bool byThread) {
  if (byThread) {
    HttpRequestByThread(url, params, kHttpMethodGet, kHttpGetTimeoutMs, nullptr);
    return true;
  }
  return HttpRequest(url, params, kHttpMethodGet, kHttpGetTimeoutMs, respData);
}

}  // namespace installer
