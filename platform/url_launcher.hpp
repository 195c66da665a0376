// The OS's default browser, given to the host as host::LaunchConfig::open_external.
#pragma once

#include <string_view>

namespace velmora::platform {

// Hands an http(s) address to the user's default browser; fire and forget.
void open_in_default_browser(std::string_view url);

}  // namespace velmora::platform
