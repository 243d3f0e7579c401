#include "app/quiet_view.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace installer {
namespace {

TEST(ReadQuietRequestTest, QuietAnywhereAutomaticOnlyFirst) {
  struct Case {
    std::vector<std::u16string> arguments;
    bool quiet;
    bool auto_install;
  } const cases[] = {
      {{}, false, false},
      {{u"/quiet"}, true, true},
      {{u"/QUIET"}, true, true},
      {{u"/Quiet", u"astart"}, true, true},
      {{u"astart", u"/quiet"}, true, false},
      {{u"x", u"y", u"/quiet"}, true, false},
      {{u"astart"}, false, false},
      // Near misses are ordinary arguments.
      {{u"quiet"}, false, false},
      {{u"/quiet2"}, false, false},
      {{u"-quiet"}, false, false},
      {{u"/q"}, false, false},
      {{u" /quiet"}, false, false},
      {{u"/quıet"}, false, false},  // dotless i does not fold to "i"
  };
  for (const Case& c : cases) {
    const QuietRequest request = ReadQuietRequest(c.arguments);
    EXPECT_EQ(request.quiet, c.quiet) << c.arguments.size();
    EXPECT_EQ(request.auto_install, c.auto_install) << c.arguments.size();
  }
}

}  // namespace
}  // namespace installer
