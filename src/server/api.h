// The statistics-server client: the attribution of this run (product,
// version, source, keyword, device) and the calls that carry it to the server,
// one download-information query and the stage reports.
#ifndef SERVER_API_H_
#define SERVER_API_H_

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace installer {

// One process-wide object, created and used on the main thread.
class TAPI {
 public:
  // Carries one GET: the request layer's HttpGet in the product.
  using HttpGetFunction = std::function<bool(const std::u16string& url,
                                             const std::u16string& params,
                                             std::u16string& respData,
                                             bool byThread)>;

#ifdef _WIN32
  // Takes the device code from the registry (making one the first time) and
  // talks to `ServerBaseURL` (scheme and host, no trailing "/") over HttpGet.
  TAPI(const std::u16string& FromSource,
       const std::u16string& SoftId,
       const std::u16string& CurrVer,
       const std::u16string& KeywordID,
       const std::u16string& ServerBaseURL);
#endif
  // The same with another carrier for the requests.
  TAPI(const std::u16string& FromSource,
       const std::u16string& SoftId,
       const std::u16string& CurrVer,
       const std::u16string& KeywordID,
       const std::u16string& ServerBaseURL,
       HttpGetFunction http_get);
  virtual ~TAPI();
  TAPI(const TAPI&) = delete;
  TAPI& operator=(const TAPI&) = delete;

  // The device code of this Windows user, made and stored when none exists.
  std::u16string getGlobalGUID();

  // Asks for the package's address and version. False when the request fails,
  // the reply is no JSON envelope, its "code" is not 0 or its "data" is no
  // object; `url` and `ver` are untouched then. Otherwise sets them from
  // "data" (missing members give empty text), makes `ver` the version of all
  // later reports, and returns true.
  bool GetSoftDownloadInfo(std::u16string& url, std::u16string& ver);
  // The same, also handing out the package's SHA-256 (64 lower-case hex
  // digits) when "data" holds one in "sha256", else empty text. A "sha256"
  // that is not 64 hex digits makes the reply unusable: false.
  bool GetSoftDownloadInfo(std::u16string& url, std::u16string& ver, std::u16string& sha256);

  void ReportPreInstall();                                            // background
  void ReportInstall();                                               // background
  void ReportInstallFail(const std::u16string& reason, int errCode);  // blocking
  // Sends the installed version, not the configured one. Throws
  // installer::Exception "curr version=null" for an empty `localVersion`,
  // sending nothing.
  void ReportUninstall(const std::u16string& localVersion);  // background
  void ReportEvent(const std::u16string& eventName, bool byThread);
  void ReportInstallEnd();  // the event "install_end", blocking

  // Reads the reply envelope: `jsData` becomes its "data" (null when absent)
  // and `retCode` its "code" (0 when absent). False for empty text, text that
  // is no JSON object, or a "code" that is not a whole number.
  static bool getJsonObject(const std::u16string& strData, nlohmann::json& jsData, int& retCode);

  const std::u16string& SoftId() const {
    return FSoftId;
  }
  const std::u16string& CurrVer() const {
    return FCurrVer;
  }
  const std::u16string& KeywordID() const {
    return FKeywordID;
  }
  const std::u16string& FromSource() const {
    return FFromSource;
  }
  const std::u16string& Guid() const {
    return FGuid;
  }

 private:
  using QueryPairs = std::vector<std::pair<const char16_t*, std::u16string>>;
  // "name=value" pairs joined by "&", each value percent-encoded as UTF-8.
  static std::u16string BuildQuery(const QueryPairs& pairs);
  // A report's query: soft_id, curr_ver, source, device_code, the `extra`
  // pairs, kid.
  std::u16string ReportQuery(const std::u16string& version, const QueryPairs& extra) const;
  void Send(const char16_t* path, const std::u16string& query, bool byThread);

  std::u16string FSoftId;
  std::u16string FCurrVer;
  std::u16string FKeywordID;
  std::u16string FFromSource;
  std::u16string FGuid;
  std::u16string server_base_url_;
  HttpGetFunction http_get_;
};

}  // namespace installer

#endif  // SERVER_API_H_
