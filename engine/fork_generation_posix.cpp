#include <pthread.h>
#include <unistd.h>

#include "engine/fork_generation.hpp"

namespace velmora::engine::fork_detail {
namespace {

void count_fork_in_child() {
  forks.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace

std::atomic<std::uint64_t> forks{0};

// Registered before main, so no fork of this process goes uncounted. It can fail only for want
// of memory; the process id then tells a child apart, at the price of a system call.
const bool counted = pthread_atfork(nullptr, nullptr, &count_fork_in_child) == 0;

std::uint64_t process_id() {
  return static_cast<std::uint64_t>(getpid());
}

}  // namespace velmora::engine::fork_detail
