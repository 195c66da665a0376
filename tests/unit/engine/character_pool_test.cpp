#include "engine/character_pool.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <string>

#include "engine/character_sets.hpp"
#include "row_name.hpp"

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

struct SizeCase {
  const char* name;
  bool GeneratorSettings::*field;
  std::size_t with_ambiguous, without_ambiguous;
};

void PrintTo(const SizeCase& c, std::ostream* os) {
  *os << velmora::testing::test_name_of(c.name);
}

class BuiltInSetSize : public ::testing::TestWithParam<SizeCase> {};

TEST_P(BuiltInSetSize, WithAndWithoutLookAlikes) {
  const SizeCase& c = GetParam();
  GeneratorSettings s;
  s.*c.field = true;
  EXPECT_EQ(build_pool(s).size(), c.with_ambiguous);
  s.exclude_ambiguous = true;
  EXPECT_EQ(build_pool(s).size(), c.without_ambiguous);
}

INSTANTIATE_TEST_SUITE_P(
    BuildPool, BuiltInSetSize,
    ::testing::Values(SizeCase{"digits", &GeneratorSettings::use_digits, 10, 3},
                      SizeCase{"lowercase", &GeneratorSettings::use_lowercase, 26, 23},
                      SizeCase{"uppercase", &GeneratorSettings::use_uppercase, 26, 20},
                      SizeCase{"symbols", &GeneratorSettings::use_symbols, 32, 20},
                      SizeCase{"latin1", &GeneratorSettings::use_latin1, 94, 94},
                      SizeCase{"emoji", &GeneratorSettings::use_emoji, 98, 98}),
    velmora::testing::RowName());

TEST(BuildPool, SizesOfAllSixSets) {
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

GeneratorSettings only_custom(std::string chars) {
  GeneratorSettings s;
  s.custom_chars = std::move(chars);
  return s;
}

GeneratorSettings custom_without_look_alikes(std::string chars) {
  GeneratorSettings s = only_custom(std::move(chars));
  s.exclude_ambiguous = true;
  return s;
}

GeneratorSettings digits_and(std::string chars) {
  GeneratorSettings s = only_custom(std::move(chars));
  s.use_digits = true;
  return s;
}

struct CustomCase {
  const char* name;
  GeneratorSettings settings;
  std::u32string expected;
};

void PrintTo(const CustomCase& c, std::ostream* os) {
  *os << velmora::testing::test_name_of(c.name);
}

class CustomCharacters : public ::testing::TestWithParam<CustomCase> {};

TEST_P(CustomCharacters, FollowTheRules) {
  EXPECT_EQ(chars(build_pool(GetParam().settings)), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    BuildPool, CustomCharacters,
    ::testing::Values(
        CustomCase{"nothing on", none(), U""},
        CustomCase{"repeat and space", {.custom_chars = "aa b"}, U"ab"},
        CustomCase{"first occurrence wins", digits_and("9x9"), U"0123456789x"},
        CustomCase{"exclusion applies to custom", custom_without_look_alikes("O0Il|"), U""},
        CustomCase{"only White_Space is dropped",
                   only_custom("a\u00A0b\u3000\t\u200B\u2028c\u0085"), U"ab\u200Bc"},
        CustomCase{"controls are kept", only_custom(std::string("\0\x7F\xEF\xBB\xBF", 5)),
                   std::u32string{0, 0x7F, 0xFEFF}},
        CustomCase{"skin tone is its own entry", only_custom("\U0001F44D\U0001F3FD"),
                   U"\U0001F44D\U0001F3FD"},
        CustomCase{"invalid UTF-8 counts as one replacement", only_custom("\xFF\xFE"), U"\uFFFD"}),
    velmora::testing::RowName());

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
