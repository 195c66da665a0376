#include <pthread.h>
#include <sys/mman.h>
#include <unistd.h>

#include <new>

#include "engine/fork_generation.hpp"

namespace velmora::engine::fork_detail {
namespace {

void count_fork_in_child() {
  forks.fetch_add(1, std::memory_order_relaxed);
}

// One page the kernel empties in every child, however it was made, so that the process id is
// asked of the kernel only in a new process and not on each draw. Null where the kernel has no
// such pages: the id is then asked each time.
std::atomic<std::uint64_t>* pid_page() {
  const auto size = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  void* page = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (page == MAP_FAILED) return nullptr;
  if (madvise(page, size, MADV_WIPEONFORK) != 0) {
    munmap(page, size);
    return nullptr;
  }
  return new (page) std::atomic<std::uint64_t>(static_cast<std::uint64_t>(getpid()));
}

// Registered before main, so that no fork through the C library goes uncounted. It can fail
// only for want of memory; the process id still tells a child apart.
[[maybe_unused]] const bool counted = pthread_atfork(nullptr, nullptr, &count_fork_in_child) == 0;

std::atomic<std::uint64_t>* const seen_pid = pid_page();

}  // namespace

std::atomic<std::uint64_t> forks{0};

std::uint64_t process_id() {
  if (seen_pid == nullptr) return static_cast<std::uint64_t>(getpid());
  std::uint64_t pid = seen_pid->load(std::memory_order_relaxed);
  if (pid == 0) {
    // A child the fork handler may not have seen. Counted here as well: the first process of a
    // new pid namespace can have the id its parent had in its own.
    forks.fetch_add(1, std::memory_order_relaxed);
    pid = static_cast<std::uint64_t>(getpid());
    seen_pid->store(pid, std::memory_order_relaxed);
  }
  return pid;
}

}  // namespace velmora::engine::fork_detail
