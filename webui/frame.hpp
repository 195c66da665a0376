#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "text/secret_string.hpp"
#include "webui/view_template.hpp"

namespace velmora::webui {

// An event handler bound by a render. Input handlers get the field's current text; click
// handlers get an empty text.
using Handler = std::function<void(std::string_view)>;

// A text for `value` and text attributes, a flag for `checked` and boolean attributes, a handler
// for event slots. Texts are wiping strings: any of them may be a password.
using SlotValue = std::variant<text::SecretString, bool, Handler>;

// What one render put into every slot of a template.
struct Frame {
  explicit Frame(const ViewTemplate& t)
      : attrs(t.attr_slots().size()), texts(t.text_slots().size()) {}

  std::vector<SlotValue> attrs;
  std::vector<text::SecretString> texts;
};

}  // namespace velmora::webui
