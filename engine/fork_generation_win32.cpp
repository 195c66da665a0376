#include "engine/fork_generation.hpp"

namespace velmora::engine::fork_detail {

// Windows has no fork: a new process never starts from a copy of this one's memory.
std::atomic<std::uint64_t> forks{0};

std::uint64_t process_id() {
  return 0;
}

}  // namespace velmora::engine::fork_detail
