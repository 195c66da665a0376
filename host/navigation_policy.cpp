#include "host/navigation_policy.hpp"

#include <algorithm>
#include <cctype>

#include "host/app_scheme.hpp"

namespace velmora::host {

namespace {

// URL schemes are case-insensitive.
bool starts_with_no_case(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() &&
         std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
           return std::tolower(static_cast<unsigned char>(a)) ==
                  std::tolower(static_cast<unsigned char>(b));
         });
}

}  // namespace

NavigationDecision decide_navigation(std::string_view url, bool user_initiated) {
  if (starts_with_no_case(url, APP_SCHEME) && url.size() > APP_SCHEME.size() &&
      url[APP_SCHEME.size()] == ':') {
    return NavigationDecision::Allow;
  }
  if (user_initiated &&
      (starts_with_no_case(url, "http://") || starts_with_no_case(url, "https://"))) {
    return NavigationDecision::OpenExternally;
  }
  return NavigationDecision::Refuse;
}

}  // namespace velmora::host
