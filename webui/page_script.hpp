#pragma once

#include <string_view>

namespace velmora::webui {

// The page side of the host protocol (page_script.js, embedded at build time).
std::string_view page_script();

}  // namespace velmora::webui
