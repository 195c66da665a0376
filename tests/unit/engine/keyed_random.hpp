#pragma once

#include "engine/secure_random.hpp"

namespace velmora::engine::testing {

// A repeatable generator: the first key is `seed` repeated, each re-key takes the next seed.
inline SecureRandom keyed_random(std::uint8_t seed) {
  ChaChaKey key{};
  key.fill(seed);
  return SecureRandom(key, [seed](std::span<std::uint8_t> out) mutable {
    for (auto& b : out) b = static_cast<std::uint8_t>(seed + 1);
    ++seed;
    return true;
  });
}

}  // namespace velmora::engine::testing
