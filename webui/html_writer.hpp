#pragma once

#include <string>
#include <string_view>

#include "text/secret_string.hpp"
#include "webui/frame.hpp"
#include "webui/view_template.hpp"

namespace velmora::webui {

// The HTML of a template's top-level nodes with a frame's slot values. Every attribute value and
// every text outside style/script is escaped, so no slot value can become markup. Event slots
// write nothing: the page attaches its own listeners.
text::SecretString write_html(const ViewTemplate& view, const Frame& frame);

void append_escaped_text(text::SecretString& out, std::string_view text);
void append_escaped_attribute(text::SecretString& out, std::string_view value);

}  // namespace velmora::webui
