#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/generator_settings.hpp"

namespace velmora::ui {

enum class StrengthRating { Weak, Fair, Strong, Excellent };

// log2(pool_size) * length; 0 for an empty pool.
double entropy_bits(std::size_t pool_size, std::uint64_t length);

// Compares the unrounded entropy: lower bounds 50, 80 and 112 bits belong to the higher rating.
StrengthRating rate_strength(double entropy);

std::string_view label(StrengthRating rating);

// "Entropy: 96.7 bits • Pool: 66 • Strong": one decimal, correctly rounded, never an exponent.
std::string format_readout(double entropy, std::size_t pool_size, StrengthRating rating);

// The readout line for a settings snapshot, from the same pool the generator would use.
std::string readout_line(const engine::GeneratorSettings& settings);

}  // namespace velmora::ui
