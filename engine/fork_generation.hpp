#pragma once

#include <atomic>
#include <cstdint>

namespace velmora::engine {

namespace fork_detail {
// Non-zero in the process that set it: a word the kernel wipes in every child, however the child
// was made (fork, or _Fork and a raw clone, which run no fork handler). Null where the kernel
// has no such pages.
extern std::atomic<std::uint64_t>* const mark;
// Children found so far along this process's line.
extern std::atomic<std::uint64_t> children;
// Marks a new process and counts it; without a mark, the process id.
std::uint64_t new_process();
}  // namespace fork_detail

// Changes in a child each time the process forks, and nowhere else: a generator's key copied
// into a child must not go on there as it would in the parent. Cheap enough to ask per draw.
inline std::uint64_t fork_generation() {
  if (fork_detail::mark != nullptr && fork_detail::mark->load(std::memory_order_relaxed) != 0) {
    return fork_detail::children.load(std::memory_order_relaxed);
  }
  return fork_detail::new_process();
}

}  // namespace velmora::engine
