#include "host/navigation_policy.hpp"

#include <gtest/gtest.h>

#include <string>

namespace velmora::host {
namespace {

struct NavigationCase {
  const char* name;
  const char* url;
  NavigationDecision by_the_user;
  NavigationDecision by_the_page;  // a script's or a refresh's navigation
};

void PrintTo(const NavigationCase& c, std::ostream* out) {
  *out << c.url;
}

class NavigationPolicy : public ::testing::TestWithParam<NavigationCase> {};

TEST_P(NavigationPolicy, OnlyTheOwnSchemeStaysAndOnlyTheUsersHttpGoesToTheBrowser) {
  const NavigationCase& c = GetParam();
  EXPECT_EQ(decide_navigation(c.url, true), c.by_the_user) << c.url;
  EXPECT_EQ(decide_navigation(c.url, false), c.by_the_page) << c.url;
}

constexpr auto ALLOW = NavigationDecision::Allow;
constexpr auto REFUSE = NavigationDecision::Refuse;
constexpr auto OPEN = NavigationDecision::OpenExternally;

INSTANTIATE_TEST_SUITE_P(
    Addresses, NavigationPolicy,
    ::testing::Values(NavigationCase{"own", "velmora://app/", ALLOW, ALLOW},
                      NavigationCase{"own_path", "velmora://app/other", ALLOW, ALLOW},
                      NavigationCase{"own_upper_case", "VELMORA://app/", ALLOW, ALLOW},
                      NavigationCase{"longer_scheme", "velmorax://app/", REFUSE, REFUSE},
                      NavigationCase{"scheme_alone", "velmora", REFUSE, REFUSE},
                      NavigationCase{"http", "http://example.org/", OPEN, REFUSE},
                      NavigationCase{"https_upper_case", "HTTPS://example.org/a?b", OPEN, REFUSE},
                      NavigationCase{"https_one_slash", "https:/x", REFUSE, REFUSE},
                      NavigationCase{"file", "file:///etc/passwd", REFUSE, REFUSE},
                      NavigationCase{"about", "about:blank", REFUSE, REFUSE},
                      NavigationCase{"data", "data:text/html,hi", REFUSE, REFUSE},
                      NavigationCase{"javascript", "javascript:alert(1)", REFUSE, REFUSE},
                      NavigationCase{"ftp", "ftp://example.org/", REFUSE, REFUSE},
                      NavigationCase{"empty", "", REFUSE, REFUSE}),
    [](const ::testing::TestParamInfo<NavigationCase>& row) {
      return std::string(row.param.name);
    });

}  // namespace
}  // namespace velmora::host
