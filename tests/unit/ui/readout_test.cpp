#include "ui/readout.hpp"

#include <gtest/gtest.h>

#include <string>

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

TEST(Readout, LineForTheSettingsTable) {
  engine::GeneratorSettings ambiguous_kept = at_start();
  ambiguous_kept.exclude_ambiguous = false;
  engine::GeneratorSettings accented = at_start();
  accented.length = 8;
  accented.custom_chars = "\u00E0\u00E1\u00E2\u00E3\u00E4\u00E5\u00E7\u00E8\u00E9\u00EA";

  const struct {
    const char* what;
    engine::GeneratorSettings settings;
    std::string line;
  } rows[] = {
      {"at start", at_start(), "Entropy: 96.7 bits \u2022 Pool: 66 \u2022 Strong"},
      {"ambiguous kept", ambiguous_kept, "Entropy: 104.9 bits \u2022 Pool: 94 \u2022 Strong"},
      {"nothing", only_custom("", 16), "Entropy: 0.0 bits \u2022 Pool: 0 \u2022 Weak"},
      {"ab x 49", only_custom("ab", 49), "Entropy: 49.0 bits \u2022 Pool: 2 \u2022 Weak"},
      {"ab x 50", only_custom("ab", 50), "Entropy: 50.0 bits \u2022 Pool: 2 \u2022 Fair"},
      {"ab x 80", only_custom("ab", 80), "Entropy: 80.0 bits \u2022 Pool: 2 \u2022 Strong"},
      {"ab x 112", only_custom("ab", 112), "Entropy: 112.0 bits \u2022 Pool: 2 \u2022 Excellent"},
      {"one char", only_custom("x", 512), "Entropy: 0.0 bits \u2022 Pool: 1 \u2022 Weak"},
      {"ten accented, 8", accented, "Entropy: 50.0 bits \u2022 Pool: 76 \u2022 Weak"},
      {"fourteen, 21", only_custom("abcdefghijkmnp", 21),
       "Entropy: 80.0 bits \u2022 Pool: 14 \u2022 Fair"},
  };
  for (const auto& row : rows) EXPECT_EQ(readout_line(row.settings), row.line) << row.what;
}

TEST(Readout, NumberIsOneCorrectlyRoundedDecimalWithoutExponent) {
  const struct {
    double entropy;
    const char* shown;
  } cases[] = {
      {0.0, "0.0"},  {0.15, "0.1"},  // the double lies just below 0.15
      {0.95, "0.9"},                 // and this one just below 0.95
      {0.96, "1.0"}, {3094.7298, "3094.7"}, {1e20, "100000000000000000000.0"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(format_readout(c.entropy, 3, engine::StrengthRating::Weak),
              std::string("Entropy: ") + c.shown + " bits \u2022 Pool: 3 \u2022 Weak");
  }
  EXPECT_EQ(format_readout(1.0, 1234567, engine::StrengthRating::Excellent),
            "Entropy: 1.0 bits \u2022 Pool: 1234567 \u2022 Excellent");
}

}  // namespace
}  // namespace velmora::ui
