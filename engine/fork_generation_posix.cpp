#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <new>

#include "engine/fork_generation.hpp"

namespace velmora::engine::fork_detail {
namespace {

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

}  // namespace

std::atomic<std::uint64_t>* const mark = page_wiped_in_children();
std::atomic<std::uint64_t> children{0};

std::uint64_t new_process() {
  // The process id changes in every child too, but is a system call per draw.
  if (mark == nullptr) return static_cast<std::uint64_t>(getpid());
  children.fetch_add(1, std::memory_order_relaxed);
  mark->store(1, std::memory_order_relaxed);
  return children.load(std::memory_order_relaxed);
}

}  // namespace velmora::engine::fork_detail
