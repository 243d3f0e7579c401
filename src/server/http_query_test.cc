#include "server/http_query.h"

#include "common/text.h"
#include "gtest/gtest.h"

namespace installer {
namespace {

TEST(JoinUrlAndParamsTest, Table) {
  struct Case {
    const char16_t* url;
    const char16_t* params;
    const char16_t* expected;
  } cases[] = {
      {u"http://h/p", u"soft_id=a&kid=b", u"http://h/p?soft_id=a&kid=b"},
      {u"http://h/p", u"&soft_id=a&kid=b", u"http://h/p?soft_id=a&kid=b"},
      {u"http://h/p", u"", u"http://h/p?"},
      {u"http://h/p", u"&", u"http://h/p?"},
      // Only one leading "&" goes.
      {u"http://h/p", u"&&a=1", u"http://h/p?&a=1"},
      // An address that ends its own query with "?" or "&" takes the parameters directly.
      {u"http://h/p?", u"a=1", u"http://h/p?a=1"},
      {u"http://h/p?x=1&", u"&a=1", u"http://h/p?x=1&a=1"},
      // A query of its own is kept apart from the parameters.
      {u"http://h/p?x=1", u"a=1", u"http://h/p?x=1&a=1"},
      {u"http://h/p?x=1", u"&a=1", u"http://h/p?x=1&a=1"},
      {u"http://h/p?x=1", u"", u"http://h/p?x=1"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(JoinUrlAndParams(c.url, c.params), c.expected)
        << Utf16ToUtf8(c.url) << " + " << Utf16ToUtf8(c.params);
  }
}

TEST(PercentEncodeTest, UnreservedTravelUnchangedEverythingElseAsUtf8Bytes) {
  EXPECT_EQ(PercentEncode(u"AZaz09-._~"), u"AZaz09-._~");
  EXPECT_EQ(PercentEncode(u"1.2.3"), u"1.2.3");
  EXPECT_EQ(PercentEncode(u""), u"");
  EXPECT_EQ(PercentEncode(u"a b&c=d?e/f+g%h#"), u"a%20b%26c%3Dd%3Fe%2Ff%2Bg%25h%23");
  EXPECT_EQ(PercentEncode(u"中文"), u"%E4%B8%AD%E6%96%87");
  EXPECT_EQ(PercentEncode(u"\u00e9"), u"%C3%A9");
  // A character outside the BMP travels as its four UTF-8 bytes.
  EXPECT_EQ(PercentEncode(u"\U0001F600"), u"%F0%9F%98%80");
}

TEST(IsSuccessStatusTest, Bounds) {
  EXPECT_FALSE(IsSuccessStatus(199));
  EXPECT_TRUE(IsSuccessStatus(200));
  EXPECT_TRUE(IsSuccessStatus(204));
  EXPECT_TRUE(IsSuccessStatus(299));
  EXPECT_FALSE(IsSuccessStatus(300));
  EXPECT_FALSE(IsSuccessStatus(404));
  EXPECT_FALSE(IsSuccessStatus(-2));
}

}  // namespace
}  // namespace installer
