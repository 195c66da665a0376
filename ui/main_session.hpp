// The main view as a webui::Session, as every host and the page tests run it.
#pragma once

#include <memory>

#include "ui/actions.hpp"
#include "webui/session.hpp"

namespace velmora::ui {

// The main view in a page: what every host runs. `copy` is the platform's clipboard writer,
// `drop_selection` takes back the system's primary selection, where there is one.
std::unique_ptr<webui::Session> make_main_session(CopyToClipboard copy,
                                                  DropSelection drop_selection = {});

}  // namespace velmora::ui
