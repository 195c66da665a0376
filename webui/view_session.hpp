// Runs one View in one page: mount on "ready", handlers on events, patches of what changed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "webui/cell.hpp"
#include "webui/frame.hpp"
#include "webui/held_values.hpp"
#include "webui/page_commands.hpp"
#include "webui/session.hpp"
#include "webui/view.hpp"

namespace velmora::webui {

// Runs one view in one page: "ready" renders and mounts it; an event runs the handler that the
// current frame holds for the slot, and if that wrote a cell the view renders once and the
// differences go to the page as patches, with what the handler asked to be announced. The
// page's reports on its mount pass through.
class ViewSession final : public Session {
 public:
  explicit ViewSession(std::unique_ptr<View> view);

  Reply on_message(std::string_view text) override;
  void on_page_lost() override { current_.reset(); }

 private:
  Frame render();
  Reply mount();
  // The handler of `event` that the current frame binds to the slot, and the patches if it wrote.
  Reply run_event(std::size_t slot, std::string_view event, std::string_view value,
                  std::uint64_t seq);

  std::unique_ptr<View> view_;
  SlotPlaces places_;  // of view_, for every mount
  CellStore store_;
  std::optional<Frame> current_;
  HeldValues held_;  // what the page's fields hold, so that a render sends only what they lack
  bool busy_ = false;
};

}  // namespace velmora::webui
