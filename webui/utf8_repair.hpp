#pragma once

#include <string>
#include <string_view>

namespace velmora::webui {

// The text with every maximal ill-formed subsequence replaced by U+FFFD, so that the JSON parser
// and the page only ever see valid UTF-8. Valid input comes back unchanged.
std::string repair_utf8(std::string_view text);

}  // namespace velmora::webui
