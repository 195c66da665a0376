#include "engine/character_pool.hpp"

#include <gtest/gtest.h>

#include <set>

#include "engine/character_sets.hpp"

namespace velmora::engine {
namespace {

GeneratorSettings none() {
  return {};
}

GeneratorSettings all_six(bool exclude) {
  GeneratorSettings s;
  s.use_digits = s.use_lowercase = s.use_uppercase = s.use_symbols = true;
  s.use_latin1 = s.use_emoji = true;
  s.exclude_ambiguous = exclude;
  return s;
}

std::u32string chars(const CharacterPool& pool) {
  return {pool.characters().begin(), pool.characters().end()};
}

// The sets' sizes and that they are disjoint are checked where they are defined, at compile
// time; this is what those checks cannot say.
TEST(CharacterSets, MembersAreTheListedCharacters) {
  EXPECT_EQ(
      std::u32string(members(CharacterSet::Symbols).begin(), members(CharacterSet::Symbols).end()),
      U"!\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~");
  EXPECT_EQ(members(CharacterSet::EmojiPack).front(), 0x1F600u);
  EXPECT_EQ(members(CharacterSet::EmojiPack)[57], 0x2B50u);
  EXPECT_EQ(members(CharacterSet::EmojiPack).back(), 0x1F4DDu);
  EXPECT_EQ(std::set<CodePoint>(AMBIGUOUS_CHARACTERS.begin(), AMBIGUOUS_CHARACTERS.end()).size(),
            28u);
}

// Which switch is which set is BuildPool's to show, by name; the defaults are AppState's. Here:
// a switch gives its own set and no other (two rows on one switch could not be told apart), and
// the sizes the engine counts on are the pools' own.
TEST(CharacterSets, EachSwitchGivesItsOwnSetAlone) {
  for (const BuiltInSet& row : CHARACTER_SETS) {
    GeneratorSettings s;
    s.*row.flag = true;
    EXPECT_EQ(chars(build_pool(s)), std::u32string(row.members.begin(), row.members.end()))
        << "set " << static_cast<int>(row.set);
  }
  EXPECT_EQ(build_pool(all_six(false)).size(), BUILT_IN_SIZE);
  GeneratorSettings basic = default_settings();
  basic.exclude_ambiguous = false;
  EXPECT_EQ(build_pool(basic).size(), BASIC_SIZE);
}

TEST(CharacterSets, EveryMemberBelongsToItsOwnSetAlone) {
  for (const BuiltInSet& row : CHARACTER_SETS) {
    for (CodePoint c : row.members) {
      EXPECT_EQ(set_of(c), row.set) << std::hex << static_cast<std::uint32_t>(c);
      EXPECT_TRUE(contains(row.set, c));
    }
  }
  for (CodePoint c : {CodePoint{0x20}, CodePoint{0x7F}, CodePoint{0xA0}, CodePoint{0xAD},
                      CodePoint{0x100}, CodePoint{0x1F44D}, CodePoint{0x10FFFF}}) {
    EXPECT_EQ(set_of(c), CharacterSet::Custom) << std::hex << static_cast<std::uint32_t>(c);
    for (const BuiltInSet& row : CHARACTER_SETS) EXPECT_FALSE(contains(row.set, c));
  }
  EXPECT_FALSE(contains(CharacterSet::Custom, U'a'));
}

TEST(BuildPool, SizesOfTheBuiltInSets) {
  struct Case {
    bool GeneratorSettings::*field;
    std::size_t with_ambiguous, without_ambiguous;
  };
  const Case cases[] = {
      {&GeneratorSettings::use_digits, 10, 3},     {&GeneratorSettings::use_lowercase, 26, 23},
      {&GeneratorSettings::use_uppercase, 26, 20}, {&GeneratorSettings::use_symbols, 32, 20},
      {&GeneratorSettings::use_latin1, 94, 94},    {&GeneratorSettings::use_emoji, 98, 98},
  };
  for (const auto& c : cases) {
    GeneratorSettings s;
    s.*c.field = true;
    EXPECT_EQ(build_pool(s).size(), c.with_ambiguous);
    s.exclude_ambiguous = true;
    EXPECT_EQ(build_pool(s).size(), c.without_ambiguous);
  }
  EXPECT_EQ(build_pool(all_six(false)).size(), 286u);
  EXPECT_EQ(build_pool(all_six(true)).size(), 258u);
}

TEST(BuildPool, OrderFollowsTheSetsThenTheCustomText) {
  GeneratorSettings s;
  s.use_digits = true;
  s.use_uppercase = true;
  s.exclude_ambiguous = true;
  s.custom_chars = "\u00E9x";
  EXPECT_EQ(chars(build_pool(s)), U"347ACDEFHJKLMNPQRTUVWXY\u00E9x");
}

TEST(BuildPool, CustomCharacterRules) {
  struct Case {
    const char* name;
    GeneratorSettings settings;
    std::u32string expected;
  };
  GeneratorSettings digits;
  digits.use_digits = true;
  digits.custom_chars = "9x9";
  GeneratorSettings look_alikes;
  look_alikes.exclude_ambiguous = true;
  look_alikes.custom_chars = "O0Il|";
  GeneratorSettings spaces;
  spaces.custom_chars = "a\u00A0b\u3000\t\u200B\u2028c\u0085";
  GeneratorSettings controls;
  controls.custom_chars = std::string("\0\x7F\xEF\xBB\xBF", 5);
  GeneratorSettings modifier;
  modifier.custom_chars = "\U0001F44D\U0001F3FD";
  GeneratorSettings invalid;
  invalid.custom_chars = "\xFF\xFE";
  const Case cases[] = {
      {"nothing on", none(), U""},
      {"repeat and space", {.custom_chars = "aa b"}, U"ab"},
      {"first occurrence wins", digits, U"0123456789x"},
      {"exclusion applies to custom", look_alikes, U""},
      {"only White_Space is dropped", spaces, U"ab\u200Bc"},
      {"controls are kept", controls, std::u32string{0, 0x7F, 0xFEFF}},
      {"skin tone is its own entry", modifier, U"\U0001F44D\U0001F3FD"},
      {"invalid UTF-8 counts as one replacement", invalid, U"\uFFFD"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(chars(build_pool(c.settings)), c.expected) << c.name;
  }
}

TEST(BuildPool, CustomCharactersInsideSelectedSetsDoNotEnlargeIt) {
  for (bool exclude : {false, true}) {
    GeneratorSettings s = all_six(exclude);
    const auto before = chars(build_pool(s));
    s.custom_chars = "abc";
    EXPECT_EQ(chars(build_pool(s)), before);
  }
}

TEST(BuildPool, Latin1IsContiguousButForTheSoftHyphen) {
  for (bool exclude : {false, true}) {
    GeneratorSettings s{.use_latin1 = true, .exclude_ambiguous = exclude};
    const auto pool = chars(build_pool(s));
    ASSERT_EQ(pool.size(), 94u);
    EXPECT_EQ(pool.front(), 0xA1u);
    EXPECT_EQ(pool.back(), 0xFFu);
    EXPECT_EQ(pool.find(U'\u00AD'), std::u32string::npos);
  }
}

}  // namespace
}  // namespace velmora::engine
