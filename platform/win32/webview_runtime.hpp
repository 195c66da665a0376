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

// The loader beside the executable in `exe_folder` (ending in a backslash) when it loads and has
// its entry point; else the runtime the loader would pick: the fixed-version folder that
// WEBVIEW2_BROWSER_EXECUTABLE_FOLDER or a policy names, or the search of the installed runtimes
// (Stable, Beta, Dev, Canary, Internal; least stable first and limited to some channels as the
// variables or policies say), machine-wide before per-user, skipping versions older than
// MINIMUM_RUNTIME_VERSION. The table in docs/windows.md holds the order in which variables and
// policies decide. When nothing is found and an installed runtime was skipped as too old, `too_old`
// gets the first such version, so that the user learns what to update.
std::optional<WebViewRuntime> find_webview_runtime(const std::wstring& exe_folder,
                                                   std::wstring* too_old = nullptr);

// The folder of the running executable, with its final backslash.
std::wstring executable_folder();

// The web view's profile folder: the one WEBVIEW2_USER_DATA_FOLDER or a policy for this program
// names, else Velmora's folder in the user's local application data. Never beside the
// executable, which an installed program cannot write to.
std::wstring webview_user_data_folder();

// Starts creating the environment with `runtime`; `handler` gets the result. A failure to load or
// call the runtime is returned here and the handler is never called. An installed or
// fixed-version runtime whose creation completes with a failure is asked once more before the
// handler hears of it, as the loader does; one that fails at once is not.
HRESULT create_webview_environment(
    const WebViewRuntime& runtime, const std::wstring& user_data_folder,
    wv2::ICoreWebView2EnvironmentOptions* options,
    wv2::ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler);

}  // namespace velmora::platform::win32
