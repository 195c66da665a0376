#include "platform/secret_memory.hpp"

#include <cstddef>
#include <memory_resource>
#include <new>

#include "platform/locked_pages.hpp"
#include "text/secret_string.hpp"

namespace velmora::platform {
namespace {

// Every block in locked pages of its own: the OS's, through map_locked_pages.
class LockedPages final : public std::pmr::memory_resource {
  void* do_allocate(std::size_t bytes, std::size_t) override {
    void* p = map_locked_pages(bytes);
    if (p == nullptr) throw std::bad_alloc();
    return p;
  }
  void do_deallocate(void* p, std::size_t bytes, std::size_t) override {
    unmap_locked_pages(p, bytes);
  }
  bool do_is_equal(const memory_resource& other) const noexcept override { return this == &other; }
};

}  // namespace

void protect_secret_memory() {
  make_process_undumpable();
  // Small blocks share locked pages; never destroyed, since SecretStrings in static storage may
  // outlive any other owner.
  static auto* pages = new LockedPages();
  static auto* pool = new std::pmr::synchronized_pool_resource(
      std::pmr::pool_options{.max_blocks_per_chunk = 64, .largest_required_pool_block = 4096},
      pages);
  text::set_secret_memory(pool);
}

}  // namespace velmora::platform
