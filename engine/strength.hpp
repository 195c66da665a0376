// The entropy and strength rating of settings, from the generator's own pool.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/generator_settings.hpp"

namespace velmora::engine {

enum class StrengthRating { Weak, Fair, Strong, Excellent };

// log2(pool_size) * length; 0 for an empty pool.
double entropy_bits(std::size_t pool_size, std::uint64_t length);

// Compares the unrounded entropy: lower bounds 50, 80 and 112 bits belong to the higher rating.
StrengthRating rate_strength(double entropy);

// How strong a password drawn with some settings would be. Every pool entry counts as equally
// likely: the guaranteed character of each basic set is left out of the reckoning.
struct Strength {
  std::size_t pool_size;
  double entropy;  // bits, unrounded
  StrengthRating rating;
};

// From the same pool the generator would use, also for settings it refuses (a length below the
// number of basic sets, an empty pool).
Strength strength_of(const GeneratorSettings& settings);

}  // namespace velmora::engine
