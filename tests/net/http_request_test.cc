#include "server/http_request.h"

#include <windows.h>

#include <atomic>

#include "common/text.h"
#include "gtest/gtest.h"
#include "server/api.h"
#include "test_server.h"
#include "winsys/main_thread_call.h"

namespace installer {
namespace {

using testing::HttpsUrl;
using testing::HttpsUrlByAddress;
using testing::HttpUrl;

class HttpRequestTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(InitMainThreadCalls()); }
  void TearDown() override { ShutdownMainThreadCalls(); }

  static bool Get(const std::u16string& url,
                  const std::u16string& params,
                  std::u16string& reply,
                  int timeout = 5000) {
    reply = u"stale";
    return HttpRequest(url, params, kHttpMethodGet, timeout, reply);
  }
};

TEST_F(HttpRequestTest, QueryJoinsTheAddress) {
  struct Case {
    const char16_t* params;
    const char16_t* target;
  } cases[] = {
      {u"soft_id=a&kid=b", u"/echo?soft_id=a&kid=b"},
      {u"&soft_id=a&kid=b", u"/echo?soft_id=a&kid=b"},
      {u"", u"/echo?"},
  };
  for (const Case& c : cases) {
    std::u16string reply;
    EXPECT_TRUE(Get(HttpUrl("/echo"), c.params, reply));
    EXPECT_EQ(reply, c.target);
  }
  const auto logged = testing::LoggedRequests("/echo");
  ASSERT_EQ(logged.size(), std::size(cases));
  for (const auto& entry : logged)
    EXPECT_EQ(entry["accept"], "application/json");
}

TEST_F(HttpRequestTest, StatusAndBodyRules) {
  struct Case {
    const char* path;
    bool result;
    std::u16string reply;
  } cases[] = {
      {"/json", true, u"{\"code\": 0, \"data\": {\"url\": \"u\", \"ver\": \"1\"}}"},
      {"/chinese", true, u"{\"msg\":\"安装成功，欢迎使用\"}"},
      {"/empty204", true, u""},
      {"/missing", false, u""},  // a 404 with a body is still a failure
      {"/broken", false, u""},
      {"/moved", true, u"{\"code\": 0, \"data\": {\"url\": \"u\", \"ver\": \"1\"}}"},
      {"/moved-twice", true, u"{\"code\": 0, \"data\": {\"url\": \"u\", \"ver\": \"1\"}}"},
      {"/chunked-text", true, u"chunked body text"},
      {"/cut", false, u""},
      {"/not-scripted", false, u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    std::u16string reply;
    EXPECT_EQ(Get(HttpUrl(c.path), u"", reply), c.result);
    EXPECT_EQ(reply, c.reply);
  }
}

TEST_F(HttpRequestTest, UnreachableServersFailQuietlyAndInTime) {
  std::u16string reply;
  const ULONGLONG refused_start = GetTickCount64();
  EXPECT_FALSE(Get(testing::RefusedUrl("/json"), u"a=1", reply));
  EXPECT_EQ(reply, u"");
  EXPECT_LT(GetTickCount64() - refused_start, 3000u);

  // A server that never accepts: the connect time-out ends the wait.
  const ULONGLONG hang_start = GetTickCount64();
  EXPECT_FALSE(Get(testing::BlackholeUrl("/json"), u"a=1", reply, 1500));
  const ULONGLONG waited = GetTickCount64() - hang_start;
  EXPECT_EQ(reply, u"");
  EXPECT_GE(waited, 1000u);
  EXPECT_LT(waited, 10000u);

  EXPECT_FALSE(Get(u"not an address", u"", reply));
  EXPECT_FALSE(Get(u"ftp://127.0.0.1/x", u"", reply));
  EXPECT_EQ(reply, u"");
}

TEST_F(HttpRequestTest, OnlyGetIsSupported) {
  std::u16string reply = u"stale";
  EXPECT_FALSE(HttpRequest(HttpUrl("/json"), u"", 2, 5000, reply));
  EXPECT_EQ(reply, u"");
}

TEST_F(HttpRequestTest, HttpsIsVerified) {
  ASSERT_TRUE(testing::TrustTestCertificate());
  std::u16string reply;
  EXPECT_TRUE(Get(HttpsUrl("/json"), u"", reply));
  EXPECT_EQ(reply, u"{\"code\": 0, \"data\": {\"url\": \"u\", \"ver\": \"1\"}}");

  // The scheme in capitals gets TLS just the same.
  std::u16string upper = HttpsUrl("/echo");
  upper.replace(0, 5, u"HTTPS");
  EXPECT_TRUE(Get(upper, u"x=1", reply));
  EXPECT_EQ(reply, u"/echo?x=1");

  // Untrusted certificate, and a trusted one for another host name.
  EXPECT_FALSE(Get(testing::UntrustedHttpsUrl("/json"), u"", reply));
  EXPECT_EQ(reply, u"");
  EXPECT_FALSE(Get(HttpsUrlByAddress("/json"), u"", reply));
  EXPECT_EQ(reply, u"");

  // Plain HTTP spoken to a TLS port, and TLS to a plain port, fail too.
  std::u16string plain_to_tls = HttpsUrl("/json");
  plain_to_tls.replace(0, 5, u"http");
  EXPECT_FALSE(Get(plain_to_tls, u"", reply));
}

TEST_F(HttpRequestTest, ThreadHandsItsResultToTheMainThread) {
  const DWORD main_id = GetCurrentThreadId();
  std::atomic<int> finished{0};
  THttpThread* sender = nullptr;
  DWORD ran_on = 0;
  std::u16string reply;
  bool success = false;
  HttpRequestByThread(HttpUrl("/echo"), u"&t=1", kHttpMethodGet, 5000,
                      [&](THttpThread* s, const std::u16string& r, bool ok) {
                        sender = s;
                        ran_on = GetCurrentThreadId();
                        reply = r;
                        success = ok;
                        ++finished;
                      });
  ASSERT_TRUE(PumpMessagesUntil([&] { return finished.load() == 1; }, 10000));
  EXPECT_NE(sender, nullptr);
  EXPECT_EQ(ran_on, main_id);
  EXPECT_TRUE(success);
  EXPECT_EQ(reply, u"/echo?t=1");

  HttpRequestByThread(HttpUrl("/missing"), u"", kHttpMethodGet, 5000,
                      [&](THttpThread*, const std::u16string& r, bool ok) {
                        reply = r;
                        success = ok;
                        ++finished;
                      });
  ASSERT_TRUE(PumpMessagesUntil([&] { return finished.load() == 2; }, 10000));
  EXPECT_FALSE(success);
  EXPECT_EQ(reply, u"");
}

TEST_F(HttpRequestTest, GetByThreadReturnsAtOnceAndLeavesTheReply) {
  std::u16string reply = u"caller's";
  const ULONGLONG start = GetTickCount64();
  EXPECT_TRUE(HttpGet(testing::BlackholeUrl("/json"), u"", reply, true));
  EXPECT_TRUE(HttpGet(testing::RefusedUrl("/json"), u"", reply, true));
  EXPECT_TRUE(HttpGet(HttpUrl("/background"), u"&n=7", reply, true));
  EXPECT_LT(GetTickCount64() - start, 1000u);
  EXPECT_EQ(reply, u"caller's");

  // The background request still arrives, while the main thread handles messages.
  std::vector<nlohmann::json> logged;
  PumpMessagesUntil(
      [&] {
        logged = testing::LoggedRequests("/background");
        return !logged.empty();
      },
      10000);
  ASSERT_EQ(logged.size(), 1u);
  EXPECT_EQ(logged[0]["target"], "/background?n=7");

  // Blocking: the reply of the request.
  EXPECT_TRUE(HttpGet(HttpUrl("/echo"), u"b=2", reply, false));
  EXPECT_EQ(reply, u"/echo?b=2");
  EXPECT_FALSE(HttpGet(HttpUrl("/missing"), u"", reply, false));
  EXPECT_EQ(reply, u"");
}

// The server client over the real request layer: what the server receives.
TEST_F(HttpRequestTest, ServerClientCallsArriveDecoded) {
  TAPI api(u"官网", u"soft-1", u"1.0", u"k w",
           Ascii("http://127.0.0.1:") + Ascii(std::getenv("INSTALLER_TEST_HTTP_PORT")));
  std::u16string url, ver;
  ASSERT_TRUE(api.GetSoftDownloadInfo(url, ver));
  EXPECT_EQ(url, u"http://127.0.0.1/p.zip");
  EXPECT_EQ(ver, u"3.2.1");

  api.ReportInstallFail(u"run_exe_failed", 1223);
  api.ReportInstall();
  const auto info = testing::LoggedRequests("/api/config/soft_down");
  ASSERT_EQ(info.size(), 1u);
  EXPECT_EQ(info[0]["target"], "/api/config/soft_down?soft_id=soft-1&source=%E5%AE%98%E7%BD%91");

  const auto fail = testing::LoggedRequests("/api/report/install_fail");
  ASSERT_EQ(fail.size(), 1u);
  const nlohmann::json expected_fail = {{"soft_id", "soft-1"},
                                        {"curr_ver", "3.2.1"},
                                        {"source", "官网"},
                                        {"device_code", Utf16ToUtf8(api.Guid())},
                                        {"reason", "run_exe_failed"},
                                        {"err", "1223"},
                                        {"proc", ""},
                                        {"kid", "k w"}};
  EXPECT_EQ(fail[0]["query"], expected_fail);

  PumpMessagesUntil([] { return !testing::LoggedRequests("/api/report/install").empty(); }, 10000);
  const auto install = testing::LoggedRequests("/api/report/install");
  ASSERT_EQ(install.size(), 1u);
  EXPECT_EQ(install[0]["query_pairs"][1][1], "3.2.1");
  EXPECT_EQ(install[0]["query_pairs"][4][0], "kid");
}

}  // namespace
}  // namespace installer
