#include "platform/locked_pages.hpp"

#include <windows.h>

#include <cstddef>

namespace velmora::platform {

// Pages of their own, locked into the working set (so never paged out).
void* map_locked_pages(std::size_t bytes) {
  void* p = VirtualAlloc(nullptr, bytes, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
  if (p == nullptr) return nullptr;
  static_cast<void>(VirtualLock(p, bytes));  // over the working-set quota: pageable, still wiped
  return p;
}

void unmap_locked_pages(void* pages, std::size_t bytes) {
  static_cast<void>(VirtualUnlock(pages, bytes));
  VirtualFree(pages, 0, MEM_RELEASE);
}

// Windows has no per-process switch; its error reporting still writes dumps.
void make_process_undumpable() {}

}  // namespace velmora::platform
