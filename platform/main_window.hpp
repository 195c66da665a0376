// The OS's window with its web view, around host::HostCore: run_main_window is implemented once
// per OS (platform/gtk/host.cpp, platform/win32/host.cpp). What both hosts do alike belongs in
// host/, not here; an OS step for it is a host::HostSteps step that each host implements.
#pragma once

#include <string_view>

#include "host/launch_config.hpp"
#include "webui/session.hpp"

namespace velmora::platform {

// Opens the main window, hidden, with a web view showing `start_document` (served from the
// program's own scheme with CONTENT_SECURITY_POLICY, so its one script element must be the start
// document's; it must outlive the call), feeds the page's messages to `session` and
// runs its scripts in the page. The host core (host/host_core.hpp) decides what happens when: every
// host implements only its OS steps. Returns the process exit status: 0 when the window was
// closed, 1 after telling the user why the window could not be shown or had to go.
int run_main_window(const host::LaunchConfig& config, std::string_view start_document,
                    webui::Session& session);

}  // namespace velmora::platform
