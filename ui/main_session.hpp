// The main view as a webui::Session, as every host and the page tests run it.
#pragma once

#include <memory>

#include "ui/actions.hpp"
#include "webui/session.hpp"

namespace velmora::ui {

// The main view in a page: what every host runs. `copy` is the platform's clipboard writer.
std::unique_ptr<webui::Session> make_main_session(CopyToClipboard copy);

}  // namespace velmora::ui
