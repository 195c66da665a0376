#pragma once

#include <atomic>
#include <cstdint>

namespace velmora::engine {

namespace fork_detail {
// Counted in each child by a fork handler; `counted` is false where none could be registered.
extern std::atomic<std::uint64_t> forks;
extern const bool counted;
std::uint64_t process_id();
}  // namespace fork_detail

// Changes in a child each time the process forks, and nowhere else: a generator's key copied
// into a child must not go on there as it would in the parent. Cheap enough to ask per draw.
inline std::uint64_t fork_generation() {
  if (fork_detail::counted) return fork_detail::forks.load(std::memory_order_relaxed);
  return fork_detail::process_id();
}

}  // namespace velmora::engine
