#include "ui/readout.hpp"

#include <array>
#include <charconv>
#include <cmath>

#include "engine/character_pool.hpp"

namespace velmora::ui {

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
  const std::size_t pool_size = engine::build_pool(settings).size();
  const double entropy = entropy_bits(pool_size, settings.length);
  return format_readout(entropy, pool_size, rate_strength(entropy));
}

}  // namespace velmora::ui
