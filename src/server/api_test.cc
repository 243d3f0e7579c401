#include "server/api.h"

#include <string>
#include <vector>

#include "common/error.h"
#include "common/text.h"
#include "gtest/gtest.h"

namespace installer {
namespace {

struct SentRequest {
  std::u16string url;
  std::u16string params;
  bool by_thread;
};

// A TAPI whose requests are recorded and answered with a set reply.
class TapiTest : public ::testing::Test {
 protected:
  TAPI MakeApi(const std::u16string& keyword = u"kw1") {
    return TAPI(u"src9", u"soft1", u"1.0.0", keyword, u"http://stats.test",
                [this](const std::u16string& url, const std::u16string& params,
                       std::u16string& reply, bool by_thread) {
                  sent_.push_back({url, params, by_thread});
                  if (!by_thread)
                    reply = reply_;
                  return succeed_;
                });
  }

  std::vector<SentRequest> sent_;
  std::u16string reply_;
  bool succeed_ = true;
};

TEST_F(TapiTest, ReportsGoToTheirPathsWithTheirQueries) {
  TAPI api = MakeApi();
  const std::u16string guid = api.Guid();
  ASSERT_EQ(guid.size(), 34u);
  const std::u16string head = u"soft_id=soft1&curr_ver=1.0.0&source=src9&device_code=" + guid;

  api.ReportPreInstall();
  api.ReportInstall();
  api.ReportInstallFail(u"download_zip_fail", 0);
  api.ReportInstallFail(u"run_exe_failed", -5);
  api.ReportUninstall(u"0.9");
  api.ReportEvent(u"custom", true);
  api.ReportInstallEnd();

  const SentRequest expected[] = {
      {u"http://stats.test/api/report/preinstall", head + u"&kid=kw1", true},
      {u"http://stats.test/api/report/install", head + u"&kid=kw1", true},
      {u"http://stats.test/api/report/install_fail",
       head + u"&reason=download_zip_fail&err=0&proc=&kid=kw1", false},
      {u"http://stats.test/api/report/install_fail",
       head + u"&reason=run_exe_failed&err=-5&proc=&kid=kw1", false},
      {u"http://stats.test/api/report/uninstall",
       u"soft_id=soft1&curr_ver=0.9&source=src9&device_code=" + guid + u"&kid=kw1", true},
      {u"http://stats.test/api/report/event", head + u"&event_id=custom&kid=kw1", true},
      {u"http://stats.test/api/report/event", head + u"&event_id=install_end&kid=kw1", false},
  };
  ASSERT_EQ(sent_.size(), std::size(expected));
  for (size_t i = 0; i < sent_.size(); ++i) {
    EXPECT_EQ(sent_[i].url, expected[i].url) << i;
    EXPECT_EQ(sent_[i].params, expected[i].params) << i;
    EXPECT_EQ(sent_[i].by_thread, expected[i].by_thread) << i;
  }
}

TEST_F(TapiTest, ValuesArePercentEncodedAsUtf8AndEmptyKeywordIsSent) {
  TAPI api(u"a b&c", u"软件", u"1.0+beta", u"", u"http://stats.test",
           [this](const std::u16string& url, const std::u16string& params, std::u16string&,
                  bool by_thread) {
             sent_.push_back({url, params, by_thread});
             return true;
           });
  api.ReportInstall();
  ASSERT_EQ(sent_.size(), 1u);
  EXPECT_EQ(sent_[0].params,
            u"soft_id=%E8%BD%AF%E4%BB%B6&curr_ver=1.0%2Bbeta&source=a%20b%26c"
            u"&device_code=" +
                api.Guid() + u"&kid=");
}

TEST_F(TapiTest, UninstallReportRefusesAnEmptyVersion) {
  TAPI api = MakeApi();
  try {
    api.ReportUninstall(u"");
    FAIL() << "no error";
  } catch (const Exception& e) {
    EXPECT_EQ(e.message(), u"curr version=null");
  }
  EXPECT_TRUE(sent_.empty());
}

TEST_F(TapiTest, ReportsIgnoreFailures) {
  succeed_ = false;
  TAPI api = MakeApi();
  api.ReportInstallFail(u"unzip_failed", 0);
  api.ReportInstallEnd();
  EXPECT_EQ(sent_.size(), 2u);
}

TEST_F(TapiTest, DownloadInfoQuery) {
  TAPI api = MakeApi();
  reply_ = u"{\"code\":0,\"data\":{\"url\":\"http://x/p.zip\",\"ver\":\"2.1\"}}";
  std::u16string url, ver;
  ASSERT_TRUE(api.GetSoftDownloadInfo(url, ver));
  ASSERT_EQ(sent_.size(), 1u);
  EXPECT_EQ(sent_[0].url, u"http://stats.test/api/config/soft_down");
  EXPECT_EQ(sent_[0].params, u"soft_id=soft1&source=src9");
  EXPECT_FALSE(sent_[0].by_thread);
  EXPECT_EQ(url, u"http://x/p.zip");
  EXPECT_EQ(ver, u"2.1");
  EXPECT_EQ(api.CurrVer(), u"2.1");

  // Later reports carry the server's version.
  api.ReportInstall();
  EXPECT_NE(sent_.back().params.find(u"curr_ver=2.1&"), std::u16string::npos);
}

TEST_F(TapiTest, DownloadInfoReplies) {
  struct Case {
    const char* name;
    bool request_ok;
    const char16_t* reply;
    bool result;
    const char16_t* url;  // after the call; "keep" values are the caller's
    const char16_t* ver;
    const char16_t* sha256;
  } cases[] = {
      {"success", true, u"{\"code\":0,\"data\":{\"url\":\"U\",\"ver\":\"V\"}}", true, u"U", u"V",
       u""},
      {"code 1", true, u"{\"code\":1,\"data\":{\"url\":\"U\",\"ver\":\"V\"}}", false, u"keep",
       u"keep", u"keep"},
      {"no code", true, u"{\"data\":{\"url\":\"U\",\"ver\":\"V\"}}", true, u"U", u"V", u""},
      {"code as text", true, u"{\"code\":\"0\",\"data\":{\"url\":\"U\"}}", true, u"U", u"", u""},
      {"code fraction", true, u"{\"code\":0.5,\"data\":{\"url\":\"U\"}}", false, u"keep", u"keep",
       u"keep"},
      {"no url", true, u"{\"code\":0,\"data\":{\"ver\":\"V\"}}", true, u"", u"V", u""},
      {"numeric ver", true, u"{\"code\":0,\"data\":{\"url\":\"U\",\"ver\":3}}", true, u"U", u"3",
       u""},
      {"data missing", true, u"{\"code\":0}", false, u"keep", u"keep", u"keep"},
      {"data null", true, u"{\"code\":0,\"data\":null}", false, u"keep", u"keep", u"keep"},
      {"data text", true, u"{\"code\":0,\"data\":\"x\"}", false, u"keep", u"keep", u"keep"},
      {"not json", true, u"<html>", false, u"keep", u"keep", u"keep"},
      {"json array", true, u"[1,2]", false, u"keep", u"keep", u"keep"},
      {"empty", true, u"", false, u"keep", u"keep", u"keep"},
      {"request failed", false, u"", false, u"keep", u"keep", u"keep"},
      {"chinese", true, u"{\"code\":0,\"data\":{\"url\":\"U\",\"ver\":\"版本\"}}", true, u"U",
       u"版本", u""},
      {"sha256", true,
       u"{\"code\":0,\"data\":{\"url\":\"U\",\"ver\":\"V\",\"sha256\":"
       u"\"E3B0C44298FC1C149AFBF4C8996FB92427AE41E4649B934CA495991B7852B855\"}}",
       true, u"U", u"V", u"e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"sha256 malformed", true,
       u"{\"code\":0,\"data\":{\"url\":\"U\",\"ver\":\"V\",\"sha256\":\"abc\"}}", false, u"keep",
       u"keep", u"keep"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TAPI api = MakeApi();
    reply_ = c.reply;
    succeed_ = c.request_ok;
    std::u16string url = u"keep", ver = u"keep", sha256 = u"keep";
    EXPECT_EQ(api.GetSoftDownloadInfo(url, ver, sha256), c.result);
    EXPECT_EQ(url, c.url);
    EXPECT_EQ(ver, c.ver);
    EXPECT_EQ(sha256, c.sha256);
    EXPECT_EQ(api.CurrVer(), c.result ? std::u16string(c.ver) : u"1.0.0");
  }
}

TEST(GetJsonObjectTest, Envelope) {
  nlohmann::json data;
  int code = -1;
  EXPECT_TRUE(TAPI::getJsonObject(u"{\"code\":7,\"data\":{\"a\":1}}", data, code));
  EXPECT_EQ(code, 7);
  EXPECT_EQ(data["a"], 1);

  EXPECT_TRUE(TAPI::getJsonObject(u"{}", data, code));
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(data.is_null());

  EXPECT_FALSE(TAPI::getJsonObject(u"", data, code));
  EXPECT_FALSE(TAPI::getJsonObject(u"{\"code\":", data, code));
  EXPECT_FALSE(TAPI::getJsonObject(u"{\"code\":true}", data, code));
  EXPECT_FALSE(TAPI::getJsonObject(u"{\"code\":99999999999}", data, code));
}

}  // namespace
}  // namespace installer
