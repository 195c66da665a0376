#include "engine/strength.hpp"

#include <cmath>

#include "engine/character_pool.hpp"

namespace velmora::engine {

double entropy_bits(std::size_t pool_size, std::uint64_t length) {
  if (pool_size == 0) return 0.0;
  return std::log2(static_cast<double>(pool_size)) * static_cast<double>(length);
}

StrengthRating rate_strength(double entropy) {
  if (entropy < 50.0) return StrengthRating::Weak;
  if (entropy < 80.0) return StrengthRating::Fair;
  if (entropy < 112.0) return StrengthRating::Strong;
  return StrengthRating::Excellent;
}

Strength strength_of(const GeneratorSettings& settings) {
  const std::size_t pool_size = build_pool(settings).size();
  const double entropy = entropy_bits(pool_size, settings.length);
  return {pool_size, entropy, rate_strength(entropy)};
}

}  // namespace velmora::engine
