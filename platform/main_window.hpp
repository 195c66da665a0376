#pragma once

#include <string_view>

#include "platform/launch_config.hpp"
#include "webui/session.hpp"

namespace velmora::platform {

// Opens the main window, hidden, with a web view showing `start_document` (served from the
// program's own scheme; it must outlive the call). Page messages go to `session`, whose scripts
// run in the page. Returns the process exit status: 0 when the window was closed, 1 (after
// telling the user why) when the window system or the web view failed.
//
// What every host must do (README, "What a host must do"):
//  1. Create the window hidden, with `config.window` (title, 800 x 600 DIP client area, resizable)
//     and the default icon; no menu bar when `config.menu` is MenuBar::None.
//  2. Serve the scheme through respond_to_scheme_request (the start document at START_URL, 404
//     otherwise, CONTENT_SECURITY_POLICY) and load START_URL.
//  3. Register webui::start_script() to run at document start, before the first navigation.
//  4. Send every navigation and new-window request through decide_navigation: allow only the
//     own scheme in this window, never open a second one; hand OpenExternally addresses to
//     `config.open_external`.
//  5. Turn off developer tools, the context menu, browser keys (reload, find, print, zoom,
//     back/forward, devtools) and zoom gestures; keep the editing keys working in fields.
//  6. Feed each page message (a string, posted to webui::MESSAGE_HANDLER or chrome.webview) to
//     `session` and run the script it returns in the page, in order.
//  7. Show and activate the window only once the first script (the mount) has been painted:
//     the window's very first frame on screen holds the rendered page, never an empty or half
//     drawn one, and the window appears where the system places it.
//  8. Wipe the scripts handed to the web view once it has its own copy (a patch may hold a
//     password); log nothing of the program's own.
//  9. A web view that cannot start, or whose process dies: tell the user, status 1.
int launch(const LaunchConfig& config, std::string_view start_document, webui::Session& session);

}  // namespace velmora::platform
