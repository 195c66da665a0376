#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace velmora::engine {

using ChaChaKey = std::array<std::uint8_t, 32>;
using ChaChaBlock = std::array<std::uint32_t, 16>;

// Blocks that chacha_blocks computes side by side, one a vector lane: two 128-bit vectors' worth,
// or one 256-bit vector where the processor has AVX2.
inline constexpr std::size_t CHACHA_LANES = 8;
using ChaChaBlocks = std::array<ChaChaBlock, CHACHA_LANES>;

// The ChaCha block function in its original layout: 64-bit block counter in words 12-13, 64-bit
// IV in words 14-15. `rounds` is 8, 12 or 20. The output words are in keystream order; their
// little-endian bytes are the keystream.
void chacha_block(std::span<const std::uint8_t, 32> key, std::uint64_t iv, std::uint64_t counter,
                  int rounds, ChaChaBlock& out);

// The CHACHA_LANES blocks from `counter` on, each exactly what chacha_block gives for its
// counter, in one pass of vector arithmetic.
void chacha_blocks(std::span<const std::uint8_t, 32> key, std::uint64_t iv, std::uint64_t counter,
                   int rounds, ChaChaBlocks& out);

// The keystream bytes of one block, for comparison with published vectors.
std::array<std::uint8_t, 64> keystream_bytes(const ChaChaBlock& block);

}  // namespace velmora::engine
