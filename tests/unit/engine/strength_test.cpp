#include "engine/strength.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "row_name.hpp"

namespace velmora::engine {
namespace {

GeneratorSettings only_custom(std::string chars, std::uint64_t length) {
  GeneratorSettings s;
  s.length = length;
  s.exclude_ambiguous = true;
  s.custom_chars = std::move(chars);
  return s;
}

struct RatingCase {
  const char* name;
  double entropy;
  StrengthRating rating;
};

void PrintTo(const RatingCase& c, std::ostream* os) {
  *os << velmora::testing::test_name_of(c.name);
}

class StrengthRatingOf : public ::testing::TestWithParam<RatingCase> {};

TEST_P(StrengthRatingOf, TheUnroundedEntropyWithLowerBoundsBelongingUpwards) {
  EXPECT_EQ(rate_strength(GetParam().entropy), GetParam().rating) << GetParam().entropy;
}

INSTANTIATE_TEST_SUITE_P(
    Strength, StrengthRatingOf,
    ::testing::Values(RatingCase{"Zero", 0.0, StrengthRating::Weak},
                      RatingCase{"JustBelowFair", 49.983, StrengthRating::Weak},
                      RatingCase{"Fair", 50.0, StrengthRating::Fair},
                      RatingCase{"JustBelowStrong", 79.954, StrengthRating::Fair},
                      RatingCase{"Strong", 80.0, StrengthRating::Strong},
                      RatingCase{"JustBelowExcellent", 111.99999, StrengthRating::Strong},
                      RatingCase{"Excellent", 112.0, StrengthRating::Excellent},
                      RatingCase{"Longest", 3386.7, StrengthRating::Excellent}),
    velmora::testing::RowName());

TEST(Strength, EntropyIsLengthTimesLog2OfThePoolAndNoneBelowTwoCharacters) {
  EXPECT_DOUBLE_EQ(entropy_bits(76, 8), 8 * std::log2(76.0));
  EXPECT_EQ(entropy_bits(0, 512), 0.0);
  EXPECT_EQ(entropy_bits(1, 512), 0.0);
}

// The figures come from the generator's own pool, also where it refuses the settings.
GeneratorSettings too_short() {
  GeneratorSettings s = default_settings();
  s.length = 3;
  return s;
}

GeneratorSettings ambiguous_kept() {
  GeneratorSettings s = default_settings();
  s.exclude_ambiguous = false;
  return s;
}

struct SettingsCase {
  const char* name;
  GeneratorSettings settings;
  std::size_t pool_size;
  StrengthRating rating;
};

void PrintTo(const SettingsCase& c, std::ostream* os) {
  *os << velmora::testing::test_name_of(c.name);
}

class StrengthOfSettings : public ::testing::TestWithParam<SettingsCase> {};

TEST_P(StrengthOfSettings, FromTheirPool) {
  const SettingsCase& row = GetParam();
  const Strength s = strength_of(row.settings);
  EXPECT_EQ(s.pool_size, row.pool_size);
  EXPECT_EQ(s.entropy, entropy_bits(row.pool_size, row.settings.length));
  EXPECT_EQ(s.rating, row.rating);
}

INSTANTIATE_TEST_SUITE_P(
    Strength, StrengthOfSettings,
    ::testing::Values(SettingsCase{"AtStart", default_settings(), 66, StrengthRating::Strong},
                      SettingsCase{"AmbiguousKept", ambiguous_kept(), 94, StrengthRating::Strong},
                      SettingsCase{"ShorterThanTheBasicSets", too_short(), 66,
                                   StrengthRating::Weak},
                      SettingsCase{"Nothing", only_custom("", 16), 0, StrengthRating::Weak},
                      SettingsCase{"OneCharacter", only_custom("x", 512), 1, StrengthRating::Weak},
                      SettingsCase{"CustomWhiteSpaceAndLookAlikes", only_custom(" ab\tO0a", 112), 2,
                                   StrengthRating::Excellent}),
    velmora::testing::RowName());

}  // namespace
}  // namespace velmora::engine
