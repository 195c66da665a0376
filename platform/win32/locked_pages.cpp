#include "platform/locked_pages.hpp"

#include <windows.h>

#include <cstddef>
#include <memory_resource>
#include <new>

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

std::pmr::memory_resource* locked_pages() {
  static auto* pages = new LockedPages();  // never destroyed: the pool on top lives to the end
  return pages;
}

// Windows has no per-process switch; its error reporting still writes dumps.
void make_process_undumpable() {}

}  // namespace velmora::platform
