// Where the window may go for any address: only the program's own scheme stays in the view, only
// http and https reach the default browser, and the host core never allows a second window.
#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "host/app_scheme.hpp"
#include "host/navigation_policy.hpp"

namespace {

// The scheme of an address as written before its first ':', lower-cased; empty without one.
std::string scheme_of(std::string_view url) {
  const auto colon = url.find(':');
  if (colon == std::string_view::npos) return {};
  std::string scheme(url.substr(0, colon));
  std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return scheme;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace velmora::host;
  const std::string_view url(reinterpret_cast<const char*>(data), size);
  const std::string scheme = scheme_of(url);
  // The page's own navigations never leave the view, whatever the address.
  if (decide_navigation(url, false) == NavigationDecision::OpenExternally) __builtin_trap();
  switch (decide_navigation(url, true)) {
    case NavigationDecision::Allow:
      if (scheme != APP_SCHEME) __builtin_trap();
      break;
    case NavigationDecision::OpenExternally: {
      const bool web =
          (scheme == "http" || scheme == "https") && url.substr(scheme.size(), 3) == "://";
      if (!web) __builtin_trap();
      break;
    }
    case NavigationDecision::Refuse:
      if (scheme == APP_SCHEME) __builtin_trap();
      break;
  }
  return 0;
}
