#pragma once

#include "platform/win32/com.hpp"
#include "platform/win32/webview2.hpp"

namespace velmora::platform::win32 {

// Occlusion tracking is the usual reason a hidden or covered web view renders nothing; with it
// off, the page paints while the window is still hidden.
inline constexpr wchar_t ADDITIONAL_BROWSER_ARGUMENTS[] =
    L"--disable-features=CalculateNativeWinOcclusion";

// The options the environment is created with: the runtime's defaults, the oldest version the
// program works with as the target, the browser arguments above, custom crash reporting (no
// dump is sent to Microsoft) and the program's scheme, served to no other origin and treated as
// secure.
ComPtr<wv2::ICoreWebView2EnvironmentOptions> make_environment_options();

}  // namespace velmora::platform::win32
