#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "platform/win32/webview2.hpp"

namespace velmora::platform::win32 {

// Where the web view comes from. Both are loaded at run time; nothing links a WebView2 library.
struct WebViewRuntime {
  enum class Kind {
    Loader,        // WebView2Loader.dll beside the executable, which finds the runtime itself
    Installed,     // an installed runtime's EmbeddedBrowserWebView.dll, found in the registry
    FixedVersion,  // the one in WEBVIEW2_BROWSER_EXECUTABLE_FOLDER
  };
  Kind kind = Kind::Loader;
  std::wstring dll;  // full path
};

// The loader beside the executable in `exe_folder` (ending in a backslash) when there is one;
// else the runtime the loader would pick: the fixed-version folder named by
// WEBVIEW2_BROWSER_EXECUTABLE_FOLDER, or the newest-channel-first search of the installed
// runtimes (Stable, Beta, Dev, Canary; Canary first when WEBVIEW2_RELEASE_CHANNEL_PREFERENCE is
// 1), machine-wide before per-user, skipping versions older than 86.0.616.0.
std::optional<WebViewRuntime> find_webview_runtime(const std::wstring& exe_folder);

// The folder of the running executable, with its final backslash.
std::wstring executable_folder();

// The web view's profile folder: WEBVIEW2_USER_DATA_FOLDER when set, else Velmora's folder in the
// user's local application data. Never beside the executable, which an installed program cannot
// write to.
std::wstring webview_user_data_folder();

// Starts creating the environment with `runtime`; `handler` gets the result. A failure to load or
// call the runtime is returned here and the handler is never called.
HRESULT create_webview_environment(
    const WebViewRuntime& runtime, const std::wstring& user_data_folder,
    wv2::ICoreWebView2EnvironmentOptions* options,
    wv2::ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler);

}  // namespace velmora::platform::win32
