#include "host/navigation_policy.hpp"

#include <gtest/gtest.h>

#include "row_name.hpp"

namespace velmora::host {
namespace {

struct Case {
  const char* name;
  const char* url;
  NavigationDecision expected;
};

void PrintTo(const Case& c, std::ostream* os) {
  *os << velmora::testing::test_name_of(c.name);
}

// Each row is a test of its own, named for the address it tries.
class OnlyTheOwnSchemeStays : public ::testing::TestWithParam<Case> {};

TEST_P(OnlyTheOwnSchemeStays, AndOnlyHttpGoesToTheBrowser) {
  EXPECT_EQ(decide_navigation(GetParam().url), GetParam().expected) << GetParam().url;
}

INSTANTIATE_TEST_SUITE_P(
    NavigationPolicy, OnlyTheOwnSchemeStays,
    ::testing::Values(Case{"OwnScheme", "velmora://app/", NavigationDecision::Allow},
                      Case{"OwnSchemeOtherPath", "velmora://app/other", NavigationDecision::Allow},
                      Case{"OwnSchemeInCapitals", "VELMORA://app/", NavigationDecision::Allow},
                      Case{"SchemeStartingWithOurs", "velmorax://app/", NavigationDecision::Refuse},
                      Case{"SchemeNameAlone", "velmora", NavigationDecision::Refuse},
                      Case{"Http", "http://example.org/", NavigationDecision::OpenExternally},
                      Case{"HttpsInCapitals", "HTTPS://example.org/a?b",
                           NavigationDecision::OpenExternally},
                      Case{"HttpsWithOneSlash", "https:/x", NavigationDecision::Refuse},
                      Case{"File", "file:///etc/passwd", NavigationDecision::Refuse},
                      Case{"AboutBlank", "about:blank", NavigationDecision::Refuse},
                      Case{"Data", "data:text/html,hi", NavigationDecision::Refuse},
                      Case{"Javascript", "javascript:alert(1)", NavigationDecision::Refuse},
                      Case{"Ftp", "ftp://example.org/", NavigationDecision::Refuse},
                      Case{"Empty", "", NavigationDecision::Refuse}),
    velmora::testing::RowName());

}  // namespace
}  // namespace velmora::host
