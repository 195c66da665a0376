#include "platform/secret_memory.hpp"

#include <memory_resource>

#include "platform/locked_pages.hpp"
#include "text/secret_string.hpp"

namespace velmora::platform {

void protect_secret_memory() {
  make_process_undumpable();
  // Small blocks share locked pages; never destroyed, since SecretStrings in static storage may
  // outlive any other owner.
  static auto* pool = new std::pmr::synchronized_pool_resource(
      std::pmr::pool_options{.max_blocks_per_chunk = 64, .largest_required_pool_block = 4096},
      locked_pages());
  text::set_secret_memory(pool);
}

}  // namespace velmora::platform
