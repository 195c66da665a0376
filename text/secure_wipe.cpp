#include "text/secure_wipe.hpp"

namespace velmora::text {

void secure_wipe(void* data, std::size_t size) {
  volatile auto* p = static_cast<volatile unsigned char*>(data);
  while (size--) *p++ = 0;
}

}  // namespace velmora::text
