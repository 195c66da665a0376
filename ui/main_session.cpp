#include "ui/main_session.hpp"

#include <utility>

#include "ui/main_view.hpp"
#include "webui/view_session.hpp"

namespace velmora::ui {

std::unique_ptr<webui::Session> make_main_session(CopyToClipboard copy,
                                                  DropSelection drop_selection) {
  return std::make_unique<webui::ViewSession>(
      std::make_unique<MainView>(std::move(copy), std::move(drop_selection)));
}

}  // namespace velmora::ui
