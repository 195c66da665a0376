#pragma once

#include <string_view>

namespace velmora::webui {

// The script every host registers to run at document start, before any script of the page
// (start_script.js, embedded at build time): no context menu, inert file drops.
std::string_view start_script();

}  // namespace velmora::webui
