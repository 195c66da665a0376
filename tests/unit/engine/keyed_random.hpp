#pragma once

#include "engine/secure_random.hpp"

namespace velmora::engine::testing {

// A repeatable generator: the first key is `seed` repeated, each re-key takes the next seed (as
// 64 bits, so that the keys of a long test never come round again).
inline SecureRandom keyed_random(std::uint8_t seed) {
  ChaChaKey key{};
  key.fill(seed);
  return SecureRandom(key, [next = std::uint64_t{seed}](std::span<std::uint8_t> out) mutable {
    ++next;
    for (std::size_t i = 0; i < out.size(); ++i) {
      out[i] = static_cast<std::uint8_t>(next >> (8 * (i % 8)));
    }
    return true;
  });
}

}  // namespace velmora::engine::testing
