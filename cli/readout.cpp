#include "cli/readout.hpp"

#include <array>
#include <charconv>
#include <string_view>

#include "engine/strength.hpp"

namespace velmora::cli {
namespace {

std::string_view label(engine::StrengthRating rating) {
  switch (rating) {
    case engine::StrengthRating::Weak:
      return "Weak";
    case engine::StrengthRating::Fair:
      return "Fair";
    case engine::StrengthRating::Strong:
      return "Strong";
    case engine::StrengthRating::Excellent:
      return "Excellent";
  }
  return "Weak";
}

}  // namespace

std::string readout_line(const engine::GeneratorSettings& settings) {
  const engine::Strength strength = engine::strength_of(settings);
  // One decimal, correctly rounded from the double's exact value, never an exponent.
  std::array<char, 400> number{};
  const auto printed = std::to_chars(number.data(), number.data() + number.size(), strength.entropy,
                                     std::chars_format::fixed, 1);
  std::string line = "Entropy: ";
  line.append(number.data(), printed.ptr);
  line += " bits \u2022 Pool: " + std::to_string(strength.pool_size) + " \u2022 ";
  line += label(strength.rating);
  return line;
}

}  // namespace velmora::cli
