#include "engine/strength.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace velmora::engine {
namespace {

GeneratorSettings only_custom(std::string chars, std::uint64_t length) {
  GeneratorSettings s;
  s.length = length;
  s.exclude_ambiguous = true;
  s.custom_chars = std::move(chars);
  return s;
}

TEST(Strength, RatingUsesTheUnroundedEntropyAndLowerBoundsBelongUpwards) {
  const struct {
    double entropy;
    StrengthRating rating;
  } cases[] = {
      {0.0, StrengthRating::Weak},        {49.983, StrengthRating::Weak},
      {50.0, StrengthRating::Fair},       {79.954, StrengthRating::Fair},
      {80.0, StrengthRating::Strong},     {111.99999, StrengthRating::Strong},
      {112.0, StrengthRating::Excellent}, {3386.7, StrengthRating::Excellent},
  };
  for (const auto& c : cases) EXPECT_EQ(rate_strength(c.entropy), c.rating) << c.entropy;
  EXPECT_DOUBLE_EQ(entropy_bits(76, 8), 8 * std::log2(76.0));
  EXPECT_EQ(entropy_bits(0, 512), 0.0);
  EXPECT_EQ(entropy_bits(1, 512), 0.0);
}

// The figures come from the generator's own pool, also where it refuses the settings.
TEST(Strength, OfSettingsFromTheirPool) {
  GeneratorSettings too_short = default_settings();
  too_short.length = 3;
  GeneratorSettings ambiguous_kept = default_settings();
  ambiguous_kept.exclude_ambiguous = false;
  const struct {
    const char* what;
    GeneratorSettings settings;
    std::size_t pool_size;
    StrengthRating rating;
  } rows[] = {
      {"at start", default_settings(), 66, StrengthRating::Strong},
      {"ambiguous kept", ambiguous_kept, 94, StrengthRating::Strong},
      {"shorter than the basic sets", too_short, 66, StrengthRating::Weak},
      {"nothing", only_custom("", 16), 0, StrengthRating::Weak},
      {"one character", only_custom("x", 512), 1, StrengthRating::Weak},
      {"custom white space and look-alikes", only_custom(" ab\tO0a", 112), 2,
       StrengthRating::Excellent},
  };
  for (const auto& row : rows) {
    const Strength s = strength_of(row.settings);
    EXPECT_EQ(s.pool_size, row.pool_size) << row.what;
    EXPECT_EQ(s.entropy, entropy_bits(row.pool_size, row.settings.length)) << row.what;
    EXPECT_EQ(s.rating, row.rating) << row.what;
  }
}

}  // namespace
}  // namespace velmora::engine
