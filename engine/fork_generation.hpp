#pragma once

#include <cstdint>

namespace velmora::engine {

// Changes in a child each time the process forks, and nowhere else: a generator's key copied
// into a child must not go on there as it would in the parent. Every kind of child counts, those
// made without the C library's fork handlers (_Fork, a raw clone) too. Cheap enough to ask per
// draw.
std::uint64_t fork_generation();

}  // namespace velmora::engine
