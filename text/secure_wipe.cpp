#include "text/secure_wipe.hpp"

#include <cstring>

namespace velmora::text {

void secure_wipe(void* data, std::size_t size) {
  std::memset(data, 0, size);
  // The optimiser must assume the zeros are read through `data`, so it keeps the memset, which
  // stays the library's fast one; GCC and Clang both honour the barrier.
  __asm__ __volatile__("" : : "r"(data) : "memory");
}

}  // namespace velmora::text
