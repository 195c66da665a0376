#include <pthread.h>
#include <unistd.h>

#include <atomic>

#include "engine/fork_generation.hpp"

namespace velmora::engine {
namespace {

std::atomic<std::uint64_t> forks{0};

void count_fork_in_child() {
  forks.fetch_add(1, std::memory_order_relaxed);
}

// Registered before main, so no fork of this process goes uncounted. It can fail only for want
// of memory; the process id then tells a child apart, at the price of a system call.
const bool counting = pthread_atfork(nullptr, nullptr, &count_fork_in_child) == 0;

}  // namespace

std::uint64_t fork_generation() {
  if (counting) return forks.load(std::memory_order_relaxed);
  return static_cast<std::uint64_t>(getpid());
}

}  // namespace velmora::engine
