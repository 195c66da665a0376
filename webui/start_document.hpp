#pragma once

#include <string_view>

namespace velmora::webui {

// The page every host loads first: an empty #main and the page script, which reports "ready".
// ASCII only, so it reads the same whatever charset a host's response declares.
std::string_view start_document();

}  // namespace velmora::webui
