#pragma once

#include <cstdint>

namespace velmora::engine {

// Changes in a child each time the process forks, and nowhere else: a generator's key copied
// into a child must not go on there as it would in the parent. Cheap enough to ask per block.
std::uint64_t fork_generation();

}  // namespace velmora::engine
