#pragma once

#include <cstdint>
#include <span>

namespace velmora::engine {

// Fills `out` from the operating system's random generator. False when the system refused.
bool os_random_bytes(std::span<std::uint8_t> out);

}  // namespace velmora::engine
