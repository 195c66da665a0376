#pragma once

#include "platform/win32/com.hpp"
#include "platform/win32/webview2.hpp"

namespace velmora::platform::win32 {

// The runtime version that has every interface used here (custom schemes came last).
inline constexpr wchar_t TARGET_BROWSER_VERSION[] = L"110.0.1587.40";

// The options the environment is created with: the runtime's defaults, the target version and
// the program's scheme, served to no other origin and treated as secure.
ComPtr<wv2::ICoreWebView2EnvironmentOptions> make_environment_options();

}  // namespace velmora::platform::win32
