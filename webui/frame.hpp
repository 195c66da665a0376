#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "webui/view_template.hpp"

namespace velmora::webui {

// An event handler bound by a render. Input handlers get the field's current text; click
// handlers get an empty text.
using Handler = std::function<void(std::string_view)>;

// A text for `value` and text attributes, a flag for `checked` and boolean attributes, a handler
// for event slots.
using SlotValue = std::variant<std::string, bool, Handler>;

// What one render put into every slot of a template.
struct Frame {
  explicit Frame(const ViewTemplate& t)
      : attrs(t.attr_slots().size()), texts(t.text_slots().size()) {}

  std::vector<SlotValue> attrs;
  std::vector<std::string> texts;
};

}  // namespace velmora::webui
