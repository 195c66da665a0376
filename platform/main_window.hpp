#pragma once

#include <string_view>

#include "platform/launch_config.hpp"
#include "webui/session.hpp"

namespace velmora::platform {

// Opens the main window, hidden, with a web view showing `start_document` (served from the
// program's own scheme; it must outlive the call). Page messages go to `session`, whose scripts
// run in the page; the window is shown once the first of them has run. Returns the process exit
// status: 0 when the window was closed, 1 (after a message on stderr) when the window system or
// the web view failed.
int launch(const LaunchConfig& config, std::string_view start_document, webui::Session& session);

}  // namespace velmora::platform
