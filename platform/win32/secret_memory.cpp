#include "platform/secret_memory.hpp"

#include <windows.h>

#include <cstddef>
#include <memory_resource>
#include <new>

#include "text/secret_string.hpp"

namespace velmora::platform {
namespace {

// Pages of their own, locked into the working set (so never paged out).
class LockedPages final : public std::pmr::memory_resource {
  void* do_allocate(std::size_t bytes, std::size_t) override {
    void* p = VirtualAlloc(nullptr, bytes, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    if (p == nullptr) throw std::bad_alloc();
    static_cast<void>(VirtualLock(p, bytes));  // over the working-set quota: pageable, still wiped
    return p;
  }
  void do_deallocate(void* p, std::size_t bytes, std::size_t) override {
    static_cast<void>(VirtualUnlock(p, bytes));
    VirtualFree(p, 0, MEM_RELEASE);
  }
  bool do_is_equal(const memory_resource& other) const noexcept override { return this == &other; }
};

}  // namespace

void protect_secret_memory() {
  // Never destroyed: SecretStrings in static storage may outlive any other owner.
  static auto* pages = new LockedPages();
  static auto* pool = new std::pmr::synchronized_pool_resource(
      std::pmr::pool_options{.max_blocks_per_chunk = 64, .largest_required_pool_block = 4096},
      pages);
  text::set_secret_memory(pool);
}

}  // namespace velmora::platform
