#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "webui/frame.hpp"
#include "webui/held_values.hpp"
#include "webui/view_template.hpp"

namespace velmora::webui {

// The changes from one frame to the next. The entries point into the newer frame, which must
// outlive them.
struct Patches {
  struct Attr {
    std::size_t slot;
    const SlotValue* value;  // a text or a flag, never a handler
    Secret secret = Secret::No;
  };
  struct Text {
    std::size_t slot;
    std::string_view text;
  };
  std::vector<Attr> attrs;
  std::vector<Text> texts;

  bool empty() const { return attrs.empty() && texts.empty(); }
};

// Every attribute and text slot that differs from `before`, the frame last sent; a slot the page
// changes itself when `page` says the page may hold something else. Event slots never: the host
// looks handlers up in the current frame.
Patches diff(const ViewTemplate& view, const Frame& before, const Frame& after,
             const HeldValues& page);

}  // namespace velmora::webui
