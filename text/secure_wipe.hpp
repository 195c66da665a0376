// Wiping memory so that the compiler cannot drop it as a dead store.
#pragma once

#include <cstddef>

namespace velmora::text {

// Overwrites memory with zeros in a way the optimiser may not drop: for keys, keystream and
// every copy of a password the program lets go of.
void secure_wipe(void* data, std::size_t size);

}  // namespace velmora::text
