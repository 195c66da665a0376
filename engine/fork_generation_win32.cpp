#include "engine/fork_generation.hpp"

namespace velmora::engine {

// Windows has no fork: a new process never starts from a copy of this one's memory.
std::uint64_t fork_generation() {
  return 0;
}

}  // namespace velmora::engine
