#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace velmora::engine {

using ChaChaKey = std::array<std::uint8_t, 32>;
using ChaChaBlock = std::array<std::uint32_t, 16>;

// The ChaCha block function in its original layout: 64-bit block counter in words 12-13, 64-bit
// IV in words 14-15. `rounds` is 8, 12 or 20. The output words are in keystream order; their
// little-endian bytes are the keystream.
void chacha_block(std::span<const std::uint8_t, 32> key, std::uint64_t iv, std::uint64_t counter,
                  int rounds, ChaChaBlock& out);

// The keystream bytes of one block, for comparison with published vectors.
std::array<std::uint8_t, 64> keystream_bytes(const ChaChaBlock& block);

}  // namespace velmora::engine
