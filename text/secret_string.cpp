#include "text/secret_string.hpp"

#include <atomic>

namespace velmora::text {
namespace {

std::atomic<std::pmr::memory_resource*> installed{nullptr};

}  // namespace

std::pmr::memory_resource* secret_memory() {
  std::pmr::memory_resource* r = installed.load(std::memory_order_acquire);
  return r != nullptr ? r : std::pmr::new_delete_resource();
}

void set_secret_memory(std::pmr::memory_resource* resource) {
  installed.store(resource, std::memory_order_release);
}

}  // namespace velmora::text
