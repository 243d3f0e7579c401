#include "server/api.h"

#include "server/http_request.h"

namespace installer {

TAPI::TAPI(const std::u16string& FromSource,
           const std::u16string& SoftId,
           const std::u16string& CurrVer,
           const std::u16string& KeywordID,
           const std::u16string& ServerBaseURL)
    : TAPI(FromSource, SoftId, CurrVer, KeywordID, ServerBaseURL, &HttpGet) {}

}  // namespace installer
