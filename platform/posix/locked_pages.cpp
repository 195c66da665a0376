#include "platform/locked_pages.hpp"

#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/prctl.h>
#endif

#include <cstddef>

namespace velmora::platform {
namespace {

std::size_t whole_pages(std::size_t bytes) {
  const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  return (bytes + page - 1) / page * page;
}

}  // namespace

void* map_locked_pages(std::size_t bytes) {
  const std::size_t size = whole_pages(bytes);
  void* p = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) return nullptr;
  static_cast<void>(mlock(p, size));  // over RLIMIT_MEMLOCK: swappable, still wiped
#ifdef MADV_DONTDUMP
  static_cast<void>(madvise(p, size, MADV_DONTDUMP));
#endif
  return p;
}

void unmap_locked_pages(void* pages, std::size_t bytes) {
  const std::size_t size = whole_pages(bytes);
  static_cast<void>(munlock(pages, size));
  munmap(pages, size);
}

void make_process_undumpable() {
  // Inherited by every process started from here on, WebKit's among them, which exec makes
  // dumpable again: none of them writes a core file (nor can raise the limit).
  const rlimit none{0, 0};
  static_cast<void>(setrlimit(RLIMIT_CORE, &none));
#ifdef __linux__
  static_cast<void>(prctl(PR_SET_DUMPABLE, 0, 0, 0, 0));
#endif
}

}  // namespace velmora::platform
