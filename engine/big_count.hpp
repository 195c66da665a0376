#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace velmora::engine {

// Whole numbers too large for 64 bits (how many passwords some rules allow), as little-endian
// 64-bit limbs in a span the caller owns: the caller picks the width, and where the limbs live
// (plain memory for counts, wiped memory for a number that picks a password).
using Limb = std::uint64_t;

// The limbs needed for any number below 2^bits.
constexpr std::size_t limbs_for_bits(std::size_t bits) {
  return bits / 64 + 1;
}

void set_zero(std::span<Limb> x);
void set_small(std::span<Limb> x, Limb value);
bool is_zero(std::span<const Limb> x);

// x += y * factor; false when the result does not fit in x (x is then unusable).
bool add_multiple(std::span<Limb> x, std::span<const Limb> y, Limb factor);

// -1, 0 or 1 as x is below, equal to or above y; the spans may differ in width.
int compare(std::span<const Limb> x, std::span<const Limb> y);

// x -= y, where y <= x.
void subtract(std::span<Limb> x, std::span<const Limb> y);

// The position of the highest set bit plus one; 0 for zero.
std::size_t bit_width(std::span<const Limb> x);

// log2(x), to double precision; x must not be zero.
double log2_of(std::span<const Limb> x);

}  // namespace velmora::engine
