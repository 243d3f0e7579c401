#include "server/api.h"

#include <cmath>
#include <string>

#include "common/error.h"
#include "common/text.h"
#include "server/device_code.h"
#include "server/http_query.h"

namespace installer {
namespace {

constexpr char16_t kSoftDownPath[] = u"/api/config/soft_down";
constexpr char16_t kPreInstallPath[] = u"/api/report/preinstall";
constexpr char16_t kInstallPath[] = u"/api/report/install";
constexpr char16_t kInstallFailPath[] = u"/api/report/install_fail";
constexpr char16_t kUninstallPath[] = u"/api/report/uninstall";
constexpr char16_t kEventPath[] = u"/api/report/event";
constexpr char16_t kInstallEndEvent[] = u"install_end";

// A member read as text: strings as they are, numbers in their JSON form,
// anything else (missing, null, booleans, objects) as empty text.
std::u16string MemberText(const nlohmann::json& object, const char* name) {
  auto it = object.find(name);
  if (it == object.end())
    return {};
  if (it->is_string())
    return Utf8ToUtf16(it->get<std::string>());
  if (it->is_number())
    return Utf8ToUtf16(it->dump());
  return {};
}

// "code" as a whole number, whether the server sends it as a number or as
// decimal text. Nothing for fractions, other types and out-of-range values.
bool ReadCode(const nlohmann::json& value, int& code) {
  if (value.is_number_integer()) {
    const auto wide = value.get<int64_t>();
    if (wide < INT32_MIN || wide > INT32_MAX)
      return false;
    code = static_cast<int>(wide);
    return true;
  }
  if (value.is_number_float()) {
    const double d = value.get<double>();
    if (std::trunc(d) != d || d < INT32_MIN || d > INT32_MAX)
      return false;
    code = static_cast<int>(d);
    return true;
  }
  if (value.is_string()) {
    const std::string text = value.get<std::string>();
    size_t used = 0;
    try {
      const long long parsed = std::stoll(text, &used, 10);
      if (used != text.size() || parsed < INT32_MIN || parsed > INT32_MAX)
        return false;
      code = static_cast<int>(parsed);
      return true;
    } catch (...) {
      return false;
    }
  }
  return false;
}

bool IsSha256Hex(const std::u16string& text) {
  if (text.size() != 64)
    return false;
  for (char16_t c : text) {
    const bool hex =
        (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
    if (!hex)
      return false;
  }
  return true;
}

std::u16string AsciiLower(std::u16string text) {
  for (char16_t& c : text) {
    if (c >= u'A' && c <= u'Z')
      c = static_cast<char16_t>(c - u'A' + u'a');
  }
  return text;
}

}  // namespace

TAPI::TAPI(const std::u16string& FromSource,
           const std::u16string& SoftId,
           const std::u16string& CurrVer,
           const std::u16string& KeywordID,
           const std::u16string& ServerBaseURL,
           HttpGetFunction http_get)
    : FSoftId(SoftId),
      FCurrVer(CurrVer),
      FKeywordID(KeywordID),
      FFromSource(FromSource),
      server_base_url_(ServerBaseURL),
      http_get_(std::move(http_get)) {
  FGuid = getGlobalGUID();
}

TAPI::~TAPI() = default;

std::u16string TAPI::getGlobalGUID() {
  return ::installer::getGlobalGUID(FSoftId);
}

bool TAPI::GetSoftDownloadInfo(std::u16string& url, std::u16string& ver) {
  std::u16string sha256;
  return GetSoftDownloadInfo(url, ver, sha256);
}

bool TAPI::GetSoftDownloadInfo(std::u16string& url, std::u16string& ver, std::u16string& sha256) {
  const std::u16string query = BuildQuery({{u"soft_id", FSoftId}, {u"source", FFromSource}});
  std::u16string reply;
  if (!http_get_ || !http_get_(server_base_url_ + kSoftDownPath, query, reply, false)) {
    return false;
  }
  nlohmann::json data;
  int code = 0;
  if (!getJsonObject(reply, data, code) || code != 0 || !data.is_object())
    return false;

  std::u16string package_hash;
  if (data.contains("sha256")) {
    package_hash = MemberText(data, "sha256");
    // A server that names a hash vouches for the package only if the hash is
    // usable; downloading it unchecked instead would defeat the point.
    if (!IsSha256Hex(package_hash))
      return false;
    package_hash = AsciiLower(package_hash);
  }
  url = MemberText(data, "url");
  ver = MemberText(data, "ver");
  sha256 = package_hash;
  FCurrVer = ver;
  return true;
}

void TAPI::ReportPreInstall() {
  Send(kPreInstallPath, ReportQuery(FCurrVer, {}), true);
}

void TAPI::ReportInstall() {
  Send(kInstallPath, ReportQuery(FCurrVer, {}), true);
}

void TAPI::ReportInstallFail(const std::u16string& reason, int errCode) {
  Send(kInstallFailPath,
       ReportQuery(FCurrVer, {{u"reason", reason},
                              {u"err", Ascii(std::to_string(errCode))},
                              {u"proc", std::u16string()}}),
       false);
}

void TAPI::ReportUninstall(const std::u16string& localVersion) {
  if (localVersion.empty())
    throw Exception(u"curr version=null");
  Send(kUninstallPath, ReportQuery(localVersion, {}), true);
}

void TAPI::ReportEvent(const std::u16string& eventName, bool byThread) {
  Send(kEventPath, ReportQuery(FCurrVer, {{u"event_id", eventName}}), byThread);
}

void TAPI::ReportInstallEnd() {
  ReportEvent(kInstallEndEvent, false);
}

bool TAPI::getJsonObject(const std::u16string& strData, nlohmann::json& jsData, int& retCode) {
  if (strData.empty())
    return false;
  try {
    const nlohmann::json envelope = nlohmann::json::parse(Utf16ToUtf8(strData));
    if (!envelope.is_object())
      return false;
    int code = 0;
    auto code_it = envelope.find("code");
    if (code_it != envelope.end() && !ReadCode(*code_it, code))
      return false;
    auto data_it = envelope.find("data");
    jsData = data_it != envelope.end() ? *data_it : nlohmann::json();
    retCode = code;
    return true;
  } catch (...) {
    return false;
  }
}

std::u16string TAPI::BuildQuery(const QueryPairs& pairs) {
  std::u16string query;
  for (const auto& [name, value] : pairs) {
    if (!query.empty())
      query += u'&';
    query += name;
    query += u'=';
    query += PercentEncode(value);
  }
  return query;
}

std::u16string TAPI::ReportQuery(const std::u16string& version, const QueryPairs& extra) const {
  QueryPairs pairs = {{u"soft_id", FSoftId},
                      {u"curr_ver", version},
                      {u"source", FFromSource},
                      {u"device_code", FGuid}};
  pairs.insert(pairs.end(), extra.begin(), extra.end());
  pairs.emplace_back(u"kid", FKeywordID);
  return BuildQuery(pairs);
}

void TAPI::Send(const char16_t* path, const std::u16string& query, bool byThread) {
  if (!http_get_)
    return;
  std::u16string reply;  // reports never look at their reply
  try {
    http_get_(server_base_url_ + path, query, reply, byThread);
  } catch (...) {
    // A report that cannot go out is lost; the caller carries on.
  }
}

}  // namespace installer
