#include "ui/readout.hpp"

#include <array>
#include <charconv>

namespace velmora::ui {

using engine::StrengthRating;

std::string_view label(StrengthRating rating) {
  switch (rating) {
    case StrengthRating::Weak:
      return "Weak";
    case StrengthRating::Fair:
      return "Fair";
    case StrengthRating::Strong:
      return "Strong";
    case StrengthRating::Excellent:
      return "Excellent";
  }
  return "Weak";
}

std::string format_readout(double entropy, std::size_t pool_size, StrengthRating rating) {
  // to_chars rounds correctly from the double's exact value; 512 * log2 of any pool fits easily.
  std::array<char, 400> number{};
  const auto printed = std::to_chars(number.data(), number.data() + number.size(), entropy,
                                     std::chars_format::fixed, 1);
  std::array<char, 24> count{};
  const auto counted = std::to_chars(count.data(), count.data() + count.size(), pool_size);

  std::string line = "Entropy: ";
  line.append(number.data(), printed.ptr);
  line += " bits \u2022 Pool: ";
  line.append(count.data(), counted.ptr);
  line += " \u2022 ";
  line += label(rating);
  return line;
}

std::string readout_line(const engine::GeneratorSettings& settings) {
  const engine::Strength strength = engine::strength_of(settings);
  return format_readout(strength.entropy, strength.pool_size, strength.rating);
}

}  // namespace velmora::ui
