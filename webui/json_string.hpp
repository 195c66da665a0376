#pragma once

#include <string_view>

#include "text/secret_string.hpp"
#include "webui/view_template.hpp"

namespace velmora::webui {

// Appends a UTF-8 text as a JSON string literal, written straight into wiping memory (a JSON
// library builds its own copies, which nobody wipes). ASCII only, as the JSON library writes it
// with ensure_ascii: `"` and `\` escaped, control characters and everything from U+007F on as
// \uXXXX (surrogate pairs above U+FFFF), each maximal ill-formed subpart as \ufffd. So no text
// can break out of its literal or out of a script.
// With Secret::Yes every character is an escape, so the text's own bytes are never in the script.
void append_json_string(text::SecretString& out, std::string_view utf8, Secret secret = Secret::No);

}  // namespace velmora::webui
