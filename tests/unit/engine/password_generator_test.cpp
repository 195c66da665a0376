#include "engine/password_generator.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

#include "engine/character_pool.hpp"
#include "keyed_random.hpp"
#include "row_name.hpp"
#include "text/utf8.hpp"

namespace velmora::engine {
namespace {

GeneratorSettings basic(std::uint64_t length, bool exclude = true) {
  return {.length = length,
          .use_digits = true,
          .use_lowercase = true,
          .use_uppercase = true,
          .use_symbols = true,
          .exclude_ambiguous = exclude};
}

std::u32string password_of(const GenerateResult& result) {
  const auto* p = std::get_if<text::SecretString>(&result);
  if (p == nullptr) {
    ADD_FAILURE() << "expected a password, got " << status_text(std::get<GenerateError>(result));
    return {};
  }
  return text::decode_utf8(*p);
}

bool in(std::u32string_view set, char32_t c) {
  return set.find(c) != std::u32string_view::npos;
}

struct CheckCase {
  const char* name;
  GeneratorSettings settings;
  GenerateError expected;
};

void PrintTo(const CheckCase& c, std::ostream* os) {
  *os << velmora::testing::test_name_of(c.name);
}

class ChecksRunInOrder : public ::testing::TestWithParam<CheckCase> {};

TEST_P(ChecksRunInOrder, AndConsumeNoRandomOutput) {
  const CheckCase& c = GetParam();
  auto random = testing::keyed_random(3);
  auto untouched = testing::keyed_random(3);
  const auto result = generate_password(c.settings, random);
  ASSERT_TRUE(std::holds_alternative<GenerateError>(result));
  EXPECT_EQ(std::get<GenerateError>(result), c.expected);
  EXPECT_EQ(random.next_u64(), untouched.next_u64()) << "random output consumed";
}

INSTANTIATE_TEST_SUITE_P(
    GeneratePassword, ChecksRunInOrder,
    ::testing::Values(CheckCase{"EmptyPoolAtLength0", {.length = 0}, {GenerateError::PoolEmpty}},
                      CheckCase{"EmptyPoolAtLength16", {.length = 16}, {GenerateError::PoolEmpty}},
                      CheckCase{"CustomLookAlikesOnly",
                                {.length = 8, .exclude_ambiguous = true, .custom_chars = "O0"},
                                {GenerateError::PoolEmpty}},
                      CheckCase{"FourSetsLength3", basic(3), {GenerateError::LengthTooShort, 4}},
                      CheckCase{"DigitsAloneLength0",
                                {.length = 0, .use_digits = true},
                                {GenerateError::LengthTooShort, 1}},
                      CheckCase{"Latin1AloneLength0",
                                {.length = 0, .use_latin1 = true},
                                {GenerateError::CouldNotGenerate}}),
    velmora::testing::RowName());

// Without a key from the system there is no password, reported as the settings' own last
// check is; the settings are still checked first, without asking the system.
struct RefusalCase {
  const char* name;
  GeneratorSettings settings;
  GenerateError expected;
  int asked;  // times the entropy source is asked
};

void PrintTo(const RefusalCase& c, std::ostream* os) {
  *os << velmora::testing::test_name_of(c.name);
}

const GenerateError REFUSED{.kind = GenerateError::CouldNotGenerate, .no_random_bytes = true};

class RefusedRandomness : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(RefusedRandomness, ComesAfterTheSettingsChecks) {
  const RefusalCase& c = GetParam();
  int asked = 0;
  SecureRandom random([&asked](std::span<std::uint8_t>) {
    ++asked;
    return false;
  });
  const auto result = generate_password(c.settings, random);
  ASSERT_TRUE(std::holds_alternative<GenerateError>(result));
  EXPECT_EQ(std::get<GenerateError>(result), c.expected);
  EXPECT_EQ(asked, c.asked);
}

INSTANTIATE_TEST_SUITE_P(
    GeneratePassword, RefusedRandomness,
    ::testing::Values(
        RefusalCase{"EmptyPool", {.length = 16}, {GenerateError::PoolEmpty}, 0},
        RefusalCase{"FourSetsLength3", basic(3), {GenerateError::LengthTooShort, 4}, 0},
        RefusalCase{
            "Length0", {.length = 0, .use_latin1 = true}, {GenerateError::CouldNotGenerate}, 0},
        RefusalCase{"Defaults", basic(16), REFUSED, 1},
        RefusalCase{"LongFill", basic(512), REFUSED, 1}),
    velmora::testing::RowName());

TEST(GeneratePassword, RefusedRandomnessIsTheCouldNotGenerateText) {
  EXPECT_EQ(status_text(REFUSED), "Could not generate password with current settings.");
}

struct PreparedCase {
  const char* name;
  GeneratorSettings settings;
};

void PrintTo(const PreparedCase& c, std::ostream* os) {
  *os << velmora::testing::test_name_of(c.name);
}

class PreparedGeneratorMatches : public ::testing::TestWithParam<PreparedCase> {};

TEST_P(PreparedGeneratorMatches, FailsAndDrawsExactlyAsGeneratePassword) {
  const GeneratorSettings& settings = GetParam().settings;
  auto prepared = PreparedGenerator::prepare(settings);
  auto one = testing::keyed_random(5);
  auto many = testing::keyed_random(5);
  for (int i = 0; i < 3; ++i) {
    const auto expected = generate_password(settings, one);
    if (auto* error = std::get_if<GenerateError>(&expected)) {
      ASSERT_TRUE(std::holds_alternative<GenerateError>(prepared));
      EXPECT_EQ(std::get<GenerateError>(prepared), *error);
      return;
    }
    ASSERT_TRUE(std::holds_alternative<PreparedGenerator>(prepared));
    const auto password = std::get<PreparedGenerator>(prepared).generate(many);
    ASSERT_TRUE(std::holds_alternative<text::SecretString>(password));
    EXPECT_EQ(std::get<text::SecretString>(password).view(),
              std::get<text::SecretString>(expected).view());
  }
}

INSTANTIATE_TEST_SUITE_P(
    PreparedGenerator, PreparedGeneratorMatches,
    ::testing::Values(
        PreparedCase{"Defaults", basic(16)}, PreparedCase{"TooShort", basic(3)},
        PreparedCase{"EmptyPool", {.length = 16}},
        PreparedCase{"EverySourceLong",
                     {.length = 200, .use_latin1 = true, .use_emoji = true, .custom_chars = "xyz"}},
        PreparedCase{"TwoSets", {.length = 70, .use_digits = true, .use_symbols = true}}),
    velmora::testing::RowName());

TEST(GeneratePassword, StatusTexts) {
  EXPECT_EQ(status_text({GenerateError::PoolEmpty}),
            "Character pool is empty \u2014 enable at least one set or add custom characters.");
  EXPECT_EQ(status_text({GenerateError::LengthTooShort, 4}),
            "Increase length to at least 4 to include all selected sets.");
  EXPECT_EQ(status_text({GenerateError::CouldNotGenerate}),
            "Could not generate password with current settings.");
}

TEST(GeneratePassword, RequiredGroupsComeFirstInOrder) {
  auto random = testing::keyed_random(3);
  for (int round = 0; round < 200; ++round) {
    const auto p = password_of(generate_password(basic(16), random));
    ASSERT_EQ(p.size(), 16u);
    EXPECT_TRUE(in(U"347", p[0]));
    EXPECT_TRUE(in(U"abcdefghijkmnprstuvwxyz", p[1]));
    EXPECT_TRUE(in(U"ACDEFHJKLMNPQRTUVWXY", p[2]));
    EXPECT_TRUE(in(U"!#$%&*+,-.:;<=>?@^_~", p[3]));
    const auto pool = build_pool(basic(16));
    for (std::size_t i = 4; i < p.size(); ++i) {
      EXPECT_TRUE(in(std::u32string(pool.characters().begin(), pool.characters().end()), p[i]));
    }
  }
  const auto two = password_of(generate_password(
      {.length = 2, .use_digits = true, .use_symbols = true, .exclude_ambiguous = true}, random));
  ASSERT_EQ(two.size(), 2u);
  EXPECT_TRUE(in(U"347", two[0]));
  EXPECT_TRUE(in(U"!#$%&*+,-.:;<=>?@^_~", two[1]));
}

TEST(GeneratePassword, ConsumesOneIndexPerCharacterInOrder) {
  // Replaying the same draws by hand gives the same password, for short fills and for long
  // ones, over pools that mix UTF-8 lengths (of more than 256 characters and of fewer) and
  // over one of ASCII alone.
  enum Pool { Mixed, MixedSmall, Ascii };
  for (const Pool kind : {Mixed, MixedSmall, Ascii}) {
    for (std::uint64_t length : {10, 300}) {
      auto random = testing::keyed_random(3);
      auto replay = testing::keyed_random(3);
      auto settings = basic(length, false);
      if (kind == Mixed) {
        settings.use_latin1 = settings.use_emoji = true;
        settings.custom_chars = "\u4E00\u00E9";
      } else if (kind == MixedSmall) {
        settings.use_latin1 = true;
      }
      const auto p = password_of(generate_password(settings, random));
      const auto pool = build_pool(settings);
      const std::u32string groups[] = {U"0123456789", U"abcdefghijklmnopqrstuvwxyz",
                                       U"ABCDEFGHIJKLMNOPQRSTUVWXYZ",
                                       U"!\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~"};
      std::u32string expected;
      for (const auto& g : groups) expected += g[replay.uniform_index(g.size())];
      while (expected.size() < length) expected += pool[replay.uniform_index(pool.size())];
      ASSERT_EQ(pool.size() > 256, kind == Mixed) << pool.size();
      EXPECT_EQ(p, expected) << length << ", pool of " << pool.size();
    }
  }
}

// Short fills draw each character from the pool, long ones (64 characters past the required
// ones and more) from the pool encoded once: both as often as each other.
TEST(GeneratePassword, FillIsUniformOverThePool) {
  for (const std::uint64_t length : {16, 512}) {
    auto random = testing::keyed_random(11);
    const auto settings = basic(length);
    const auto pool = build_pool(settings);
    ASSERT_EQ(pool.size(), 66u);
    std::map<char32_t, int> counts;
    int fills = 0;
    while (fills < 66 * 2000) {
      const auto p = password_of(generate_password(settings, random));
      for (std::size_t i = 4; i < p.size(); ++i, ++fills) ++counts[p[i]];
    }
    ASSERT_EQ(counts.size(), 66u) << length;
    const double expected = double(fills) / 66;
    double chi2 = 0;
    for (auto [c, n] : counts) chi2 += (n - expected) * (n - expected) / expected;
    EXPECT_LT(chi2, 107.0) << length;  // 65 degrees of freedom, 0.1 % critical value
  }
}

TEST(GeneratePassword, PoolOnlyCharactersAndLimits) {
  auto random = testing::keyed_random(3);
  const auto ab = password_of(generate_password({.length = 5, .custom_chars = "ab"}, random));
  ASSERT_EQ(ab.size(), 5u);
  for (char32_t c : ab) EXPECT_TRUE(c == U'a' || c == U'b');

  const auto emoji_result = generate_password({.length = 512, .use_emoji = true}, random);
  const auto emoji = password_of(emoji_result);
  ASSERT_EQ(emoji.size(), 512u);
  const auto& bytes = std::get<text::SecretString>(emoji_result);
  EXPECT_GE(bytes.size(), 512u * 3);
  EXPECT_LE(bytes.size(), 512u * 4);
  const auto emoji_pool = build_pool({.use_emoji = true});
  for (char32_t c : emoji) {
    EXPECT_NE(std::find(emoji_pool.characters().begin(), emoji_pool.characters().end(), c),
              emoji_pool.characters().end());
  }
}

TEST(GeneratePassword, ExcludedCustomCharacterNeverAppears) {
  auto random = testing::keyed_random(3);
  const GeneratorSettings settings{
      .length = 512, .use_lowercase = true, .exclude_ambiguous = true, .custom_chars = "l"};
  for (int round = 0; round < 20; ++round) {
    EXPECT_EQ(password_of(generate_password(settings, random)).find(U'l'), std::u32string::npos);
  }
}

TEST(GeneratePassword, ThreadGeneratorGivesFreshPasswords) {
  const auto a = generate_password(basic(16));
  const auto b = generate_password(basic(16));
  EXPECT_EQ(password_of(a).size(), 16u);
  EXPECT_NE(a, b);
}

}  // namespace
}  // namespace velmora::engine
