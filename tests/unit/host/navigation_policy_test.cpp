#include "host/navigation_policy.hpp"

#include <gtest/gtest.h>

namespace velmora::host {
namespace {

TEST(NavigationPolicy, OnlyTheOwnSchemeStaysAndOnlyHttpGoesToTheBrowser) {
  struct Case {
    const char* url;
    NavigationDecision expected;
  };
  const Case cases[] = {
      {"velmora://app/", NavigationDecision::Allow},
      {"velmora://app/other", NavigationDecision::Allow},
      {"VELMORA://app/", NavigationDecision::Allow},
      {"velmorax://app/", NavigationDecision::Refuse},
      {"velmora", NavigationDecision::Refuse},
      {"http://example.org/", NavigationDecision::OpenExternally},
      {"HTTPS://example.org/a?b", NavigationDecision::OpenExternally},
      {"https:/x", NavigationDecision::Refuse},
      {"file:///etc/passwd", NavigationDecision::Refuse},
      {"about:blank", NavigationDecision::Refuse},
      {"data:text/html,hi", NavigationDecision::Refuse},
      {"javascript:alert(1)", NavigationDecision::Refuse},
      {"ftp://example.org/", NavigationDecision::Refuse},
      {"", NavigationDecision::Refuse},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(decide_navigation(c.url), c.expected) << c.url;
  }
}

}  // namespace
}  // namespace velmora::host
