// The platform-free rules of a request's address: how the query joins the
// address and how query values are escaped, and which statuses count as
// success.
#ifndef SERVER_HTTP_QUERY_H_
#define SERVER_HTTP_QUERY_H_

#include <string>
#include <string_view>

namespace installer {

// The address a request goes to. An address without "?" gets one; a leading
// "&" of `params` is dropped, so "soft_id=a" and "&soft_id=a" give the same
// request, and empty parameters leave a lone "?". When the address already
// carries a query of its own, the parameters are added to it after an "&"
// rather than glued onto its last value.
std::u16string JoinUrlAndParams(const std::u16string& url, const std::u16string& params);

// `text` as UTF-8 with every byte outside RFC 3986's unreserved set (letters,
// digits, "-", ".", "_", "~") written as "%XX" in upper-case hex.
std::u16string PercentEncode(std::u16string_view text);

// A reply status of 200 to 299.
inline bool IsSuccessStatus(int status) {
  return status >= 200 && status < 300;
}

}  // namespace installer

#endif  // SERVER_HTTP_QUERY_H_
