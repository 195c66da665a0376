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
// MINIMUM_RUNTIME_VERSION. The README's table holds the order in which variables and policies
// decide.
std::optional<WebViewRuntime> find_webview_runtime(const std::wstring& exe_folder);

// The folder of the running executable, with its final backslash.
std::wstring executable_folder();

// The web view's profile folder: the one WEBVIEW2_USER_DATA_FOLDER or a policy for this program
// names, else Velmora's folder in the user's local application data. Never beside the
// executable, which an installed program cannot write to.
std::wstring webview_user_data_folder();

// Starts creating the environment with `runtime`; `handler` gets the result. A failure to load or
// call the runtime is returned here and the handler is never called; an installed or
// fixed-version runtime that fails at once is called once more first, as the loader does.
HRESULT create_webview_environment(
    const WebViewRuntime& runtime, const std::wstring& user_data_folder,
    wv2::ICoreWebView2EnvironmentOptions* options,
    wv2::ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler);

}  // namespace velmora::platform::win32
