#include "ui/readout.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "row_name.hpp"

namespace velmora::ui {
namespace {

engine::GeneratorSettings only_custom(std::string chars, std::uint64_t length) {
  engine::GeneratorSettings s;
  s.length = length;
  s.exclude_ambiguous = true;
  s.custom_chars = std::move(chars);
  return s;
}

engine::GeneratorSettings at_start() {
  engine::GeneratorSettings s = only_custom("", 16);
  s.use_digits = s.use_lowercase = s.use_uppercase = s.use_symbols = true;
  return s;
}

engine::GeneratorSettings ambiguous_kept() {
  engine::GeneratorSettings s = at_start();
  s.exclude_ambiguous = false;
  return s;
}

engine::GeneratorSettings accented() {
  engine::GeneratorSettings s = at_start();
  s.length = 8;
  s.custom_chars = "\u00E0\u00E1\u00E2\u00E3\u00E4\u00E5\u00E7\u00E8\u00E9\u00EA";
  return s;
}

struct LineCase {
  const char* name;
  engine::GeneratorSettings settings;
  std::string line;
};

void PrintTo(const LineCase& c, std::ostream* os) {
  *os << velmora::testing::test_name_of(c.name);
}

class ReadoutLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(ReadoutLine, ForTheSettings) {
  EXPECT_EQ(readout_line(GetParam().settings), GetParam().line);
}

INSTANTIATE_TEST_SUITE_P(
    Readout, ReadoutLine,
    ::testing::Values(
        LineCase{"at start", at_start(), "Entropy: 96.7 bits \u2022 Pool: 66 \u2022 Strong"},
        LineCase{"ambiguous kept", ambiguous_kept(),
                 "Entropy: 104.9 bits \u2022 Pool: 94 \u2022 Strong"},
        LineCase{"nothing", only_custom("", 16), "Entropy: 0.0 bits \u2022 Pool: 0 \u2022 Weak"},
        LineCase{"ab times 49", only_custom("ab", 49),
                 "Entropy: 49.0 bits \u2022 Pool: 2 \u2022 Weak"},
        LineCase{"ab times 50", only_custom("ab", 50),
                 "Entropy: 50.0 bits \u2022 Pool: 2 \u2022 Fair"},
        LineCase{"ab times 80", only_custom("ab", 80),
                 "Entropy: 80.0 bits \u2022 Pool: 2 \u2022 Strong"},
        LineCase{"ab times 112", only_custom("ab", 112),
                 "Entropy: 112.0 bits \u2022 Pool: 2 \u2022 Excellent"},
        LineCase{"one char", only_custom("x", 512), "Entropy: 0.0 bits \u2022 Pool: 1 \u2022 Weak"},
        LineCase{"ten accented length 8", accented(),
                 "Entropy: 50.0 bits \u2022 Pool: 76 \u2022 Weak"},
        LineCase{"fourteen length 21", only_custom("abcdefghijkmnp", 21),
                 "Entropy: 80.0 bits \u2022 Pool: 14 \u2022 Fair"}),
    velmora::testing::RowName());

struct NumberCase {
  const char* name;
  double entropy;
  const char* shown;
};

void PrintTo(const NumberCase& c, std::ostream* os) {
  *os << velmora::testing::test_name_of(c.name);
}

class ReadoutNumber : public ::testing::TestWithParam<NumberCase> {};

TEST_P(ReadoutNumber, IsOneCorrectlyRoundedDecimalWithoutExponent) {
  EXPECT_EQ(format_readout(GetParam().entropy, 3, engine::StrengthRating::Weak),
            std::string("Entropy: ") + GetParam().shown + " bits \u2022 Pool: 3 \u2022 Weak");
}

INSTANTIATE_TEST_SUITE_P(Readout, ReadoutNumber,
                         ::testing::Values(NumberCase{"zero", 0.0, "0.0"},
                                           // the double lies just below 0.15
                                           NumberCase{"just below point 15", 0.15, "0.1"},
                                           // and this one just below 0.95
                                           NumberCase{"just below point 95", 0.95, "0.9"},
                                           NumberCase{"rounds up to one", 0.96, "1.0"},
                                           NumberCase{"four digits", 3094.7298, "3094.7"},
                                           NumberCase{"no exponent", 1e20,
                                                      "100000000000000000000.0"}),
                         velmora::testing::RowName());

TEST(Readout, PoolAndRatingAreShownAsGiven) {
  EXPECT_EQ(format_readout(1.0, 1234567, engine::StrengthRating::Excellent),
            "Entropy: 1.0 bits \u2022 Pool: 1234567 \u2022 Excellent");
}

}  // namespace
}  // namespace velmora::ui
