// Where the page may go: the program's own scheme stays in the view, http(s) goes to the default
// browser, anything else is refused; every host asks decide_navigation and never decides itself.
#pragma once

#include <string_view>

namespace velmora::host {

// Where a navigation that the page starts may go.
enum class NavigationDecision {
  Allow,           // within the program's scheme
  Refuse,          // anything else
  OpenExternally,  // refused in the view, but an http(s) address for the default browser
};

NavigationDecision decide_navigation(std::string_view url);

}  // namespace velmora::host
