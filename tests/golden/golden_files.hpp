#pragma once

#include <string_view>

namespace velmora::golden {

// The content of a file of tests/golden as the build found it, or null for a name it lacks.
const std::string_view* golden_file(std::string_view name);

}  // namespace velmora::golden
