#include "cli/readout.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/character_sets.hpp"
#include "engine/strength.hpp"
#include "ui/readout.hpp"

namespace velmora::cli {
namespace {

// --readout promises the window's line: the terminal's wording against the view's, over every
// switch, lengths that give each rating, and custom text.
TEST(CliReadout, TheWindowsLineForEverySetting) {
  std::set<engine::StrengthRating> ratings;
  for (unsigned mask = 0; mask < (1u << (engine::CHARACTER_SETS.size() + 1)); ++mask) {
    engine::GeneratorSettings s;
    for (std::size_t i = 0; i < engine::CHARACTER_SETS.size(); ++i) {
      s.*engine::CHARACTER_SETS[i].flag = (mask >> i & 1u) != 0;
    }
    s.exclude_ambiguous = (mask >> engine::CHARACTER_SETS.size() & 1u) != 0;
    for (std::uint64_t length : {1u, 8u, 12u, 16u, 21u, 512u}) {
      for (const char* custom : {"", "ab", "\u00E9\u20AC\U0001F600 O0"}) {
        s.length = length;
        s.custom_chars = custom;
        EXPECT_EQ(readout_line(s), ui::readout_line(s))
            << "sets " << mask << ", length " << length << ", custom '" << custom << "'";
        ratings.insert(engine::strength_of(s).rating);
      }
    }
  }
  EXPECT_EQ(ratings.size(), 4u) << "every label compared";
}

}  // namespace
}  // namespace velmora::cli
