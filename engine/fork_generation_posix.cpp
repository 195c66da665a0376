#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cstddef>
#include <new>

#include "engine/fork_generation.hpp"

namespace velmora::engine {
namespace {

// A word on a page the kernel empties in every child, however the child was made: a child is
// known without a system call per draw. Null where the kernel has no such pages.
std::atomic<std::uint64_t>* page_wiped_in_children() {
  const auto size = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  void* page = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (page == MAP_FAILED) return nullptr;
  if (madvise(page, size, MADV_WIPEONFORK) != 0) {
    munmap(page, size);
    return nullptr;
  }
  return new (page) std::atomic<std::uint64_t>(1);
}

std::atomic<std::uint64_t>* const in_this_process = page_wiped_in_children();
std::atomic<std::uint64_t> children{0};

}  // namespace

std::uint64_t fork_generation() {
  // Without such a page, the process id, which changes in every child.
  if (in_this_process == nullptr) return static_cast<std::uint64_t>(getpid());
  if (in_this_process->load(std::memory_order_relaxed) == 0) {
    children.fetch_add(1, std::memory_order_relaxed);
    in_this_process->store(1, std::memory_order_relaxed);
  }
  return children.load(std::memory_order_relaxed);
}

}  // namespace velmora::engine
