#pragma once

#include <atomic>
#include <cstdint>

namespace velmora::engine {

namespace fork_detail {
// Counted in each child by a fork handler. Children made by _Fork or a raw clone run no
// handler; the process id, which changes in every child, catches those.
extern std::atomic<std::uint64_t> forks;
// This process's id, cheap to ask.
std::uint64_t process_id();
}  // namespace fork_detail

// Changes in a child each time the process forks, and nowhere else: a generator's key copied
// into a child must not go on there as it would in the parent. Cheap enough to ask per draw.
inline std::uint64_t fork_generation() {
  return (fork_detail::process_id() << 32) ^ fork_detail::forks.load(std::memory_order_relaxed);
}

}  // namespace velmora::engine
