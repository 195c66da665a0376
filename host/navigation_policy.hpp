// Where the page may go: the program's own scheme stays in the view, http(s) goes to the default
// browser, anything else is refused; every host asks decide_navigation and never decides itself.
#pragma once

#include <string_view>

namespace velmora::host {

// Where a navigation in the view may go.
enum class NavigationDecision {
  Allow,           // within the program's scheme
  Refuse,          // anything else
  OpenExternally,  // refused in the view, but an http(s) address for the default browser
};

// `user_initiated`: the user started it (a link's click). Only such a navigation reaches the
// browser: one the page starts by itself (a script, a refresh) would open it with no action of
// the user's.
NavigationDecision decide_navigation(std::string_view url, bool user_initiated);

}  // namespace velmora::host
