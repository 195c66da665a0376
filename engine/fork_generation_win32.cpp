#include "engine/fork_generation.hpp"

namespace velmora::engine::fork_detail {
namespace {

// Windows has no fork: a new process never starts from a copy of this one's memory, so the
// mark is never wiped.
std::atomic<std::uint64_t> never_wiped{1};

}  // namespace

std::atomic<std::uint64_t>* const mark = &never_wiped;
std::atomic<std::uint64_t> children{0};

std::uint64_t new_process() {
  return 0;
}

}  // namespace velmora::engine::fork_detail
