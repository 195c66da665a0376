#include "engine/rules_generator.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>
#include <string>
#include <vector>

#include "keyed_random.hpp"
#include "text/utf8.hpp"

namespace velmora::engine {
namespace {

PasswordRules rules_of(const char* text) {
  auto parsed = parse_password_rules(text);
  if (auto* error = std::get_if<RulesSyntaxError>(&parsed)) {
    ADD_FAILURE() << text << ": " << error->message;
    return {};
  }
  return std::get<PasswordRules>(parsed);
}

// The count in decimal, by repeated division: no arithmetic of the generator's own.
std::string decimal(std::span<const Limb> count) {
  std::vector<std::uint32_t> halves;
  for (Limb l : count) {
    halves.push_back(static_cast<std::uint32_t>(l));
    halves.push_back(static_cast<std::uint32_t>(l >> 32));
  }
  std::string out;
  while (std::any_of(halves.begin(), halves.end(), [](std::uint32_t h) { return h != 0; })) {
    std::uint64_t rest = 0;
    for (std::size_t i = halves.size(); i-- > 0;) {
      const std::uint64_t cur = (rest << 32) | halves[i];
      halves[i] = static_cast<std::uint32_t>(cur / 10);
      rest = cur % 10;
    }
    out += static_cast<char>('0' + rest);
  }
  std::reverse(out.begin(), out.end());
  return out.empty() ? "0" : out;
}

struct CountCase {
  const char* name;
  const char* rules;
  std::optional<std::uint64_t> length;
  std::uint64_t chosen_length;
  std::size_t alphabet;
  const char* count;
  double entropy;  // 0: log2 of a count small enough for a double
};
void PrintTo(const CountCase& c, std::ostream* os) {
  *os << c.name;
}

class CountsPasswords : public ::testing::TestWithParam<CountCase> {};

// Known counts, worked out apart from the generator (closed forms, inclusion-exclusion, and
// enumeration of every string for the small ones).
TEST_P(CountsPasswords, Exactly) {
  const CountCase& c = GetParam();
  static constexpr std::array<CodePoint, 2> EXTRA = {0xA1, 0xA2};
  const auto prepared = RulesGenerator::prepare(rules_of(c.rules), c.length, EXTRA);
  const auto* generator = std::get_if<RulesGenerator>(&prepared);
  ASSERT_NE(generator, nullptr) << std::get<RulesError>(prepared).message;
  EXPECT_EQ(generator->length(), c.chosen_length);
  EXPECT_EQ(generator->alphabet_size(), c.alphabet);
  EXPECT_EQ(decimal(generator->count()), c.count);
  const double entropy = c.entropy != 0 ? c.entropy : std::log2(std::stod(c.count));
  EXPECT_NEAR(generator->entropy(), entropy, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(
    RulesGenerator, CountsPasswords,
    ::testing::Values(
        CountCase{
            "FourDigits", "allowed: digit; minlength: 4; maxlength: 4", {}, 4, 10, "10000", 0},
        CountCase{"TwoDigitsAreTwoRequirements", "required: digit; required: digit; allowed: [ab]",
                  3, 3, 12, "1600", 0},
        CountCase{"OverlappingRequirementsNeedTwoCharacters", "required: [ab]; required: [bc]", 2,
                  2, 3, "7", 0},
        CountCase{"OneCharacterMeetsOneRequirement", "required: [ab]; required: [b]; required: [b]",
                  3, 3, 2, "4", 0},
        CountCase{"WiderRequirementAfterANarrowOne", "required: lower, upper; required: upper", 2,
                  2, 52, "2028", 0},
        CountCase{"NoRepeatOfDigits", "allowed: digit; max-consecutive: 1", 4, 4, 10, "7290", 0},
        CountCase{"Alternating", "allowed: [ab]; max-consecutive: 1", 5, 5, 2, "2", 0},
        CountCase{"RunsAndARequirement", "allowed: [ab]; max-consecutive: 2; required: [a]", 4, 4,
                  2, "10", 0},
        CountCase{"RunsOfTheRequiredClass", "required: digit; max-consecutive: 2; allowed: [ab]", 5,
                  5, 12, "243920", 0},
        CountCase{"FourClasses",
                  "required: lower; required: upper; required: digit; required: special", 8, 8, 95,
                  "3025989069143040", 51.42632819939066},
        CountCase{"ThirtyDigits",
                  "allowed: digit; minlength: 30; maxlength: 30",
                  {},
                  30,
                  10,
                  "1000000000000000000000000000000",
                  99.65784284662087},
        CountCase{"NoRulesAtAll",
                  "",
                  {},
                  32,
                  95,
                  "1937114844585011541643853683619338993862294591963291168212890625",
                  210.23537946659033},
        CountCase{"UnicodeWidened", "allowed: unicode", 2, 2, 97, "9409", 0},
        CountCase{"LetterAndDigitFromUnicodeAscii",
                  "minlength: 8; maxlength: 20; required: lower, upper; required: digit; "
                  "allowed: ascii-printable",
                  {},
                  20,
                  95,
                  "3197263448529845195548637465650698029600",
                  131.23203332499716},
        CountCase{"TwoOfEachOfFourClasses",
                  "minlength: 15; required: lower; required: lower; required: upper; required: "
                  "upper; required: digit; required: digit; required: "
                  "[-!@#$%^&*()_+|~=`{}[:\";'?,./.]]; required: [-!@#$%^&*()_+|~=`{}[:\";'?,./.]];",
                  15, 15, 91, "103487171152765509001100208000", 96.38536668601441}),
    [](const auto& row) { return std::string(row.param.name); });

struct LengthCase {
  const char* name;
  const char* rules;
  std::uint64_t length;
};
void PrintTo(const LengthCase& c, std::ostream* os) {
  *os << c.name;
}

class ChoosesTheLongestLength : public ::testing::TestWithParam<LengthCase> {};

TEST_P(ChoosesTheLongestLength, UpTo32) {
  const LengthCase& c = GetParam();
  const auto prepared = RulesGenerator::prepare(rules_of(c.rules), std::nullopt);
  ASSERT_TRUE(std::holds_alternative<RulesGenerator>(prepared)) << c.rules;
  EXPECT_EQ(std::get<RulesGenerator>(prepared).length(), c.length) << c.rules;
}

INSTANTIATE_TEST_SUITE_P(RulesGenerator, ChoosesTheLongestLength,
                         ::testing::Values(LengthCase{"MaximumBelow32",
                                                      "minlength: 6; maxlength: 12", 12},
                                           LengthCase{"MaximumAbove32", "maxlength: 100", 32},
                                           LengthCase{"MinimumAbove32", "minlength: 40", 40},
                                           LengthCase{"MaximumFarAbove32", "maxlength: 600", 32}),
                         [](const auto& row) { return std::string(row.param.name); });

struct ErrorCase {
  const char* name;
  std::string rules;
  std::optional<std::uint64_t> length;
  RulesError::Kind kind;
  const char* message;
};
void PrintTo(const ErrorCase& c, std::ostream* os) {
  *os << c.name;
}

class RefusesRules : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(RefusesRules, NamingTheRule) {
  const ErrorCase& c = GetParam();
  const auto prepared = RulesGenerator::prepare(rules_of(c.rules.c_str()), c.length);
  const auto* error = std::get_if<RulesError>(&prepared);
  ASSERT_NE(error, nullptr);
  EXPECT_EQ(error->kind, c.kind);
  EXPECT_EQ(error->message, c.message);
}

std::string seventeen_single_characters() {
  std::string out;
  for (char c = 'a'; c < 'a' + 17; ++c) out += std::string("required: [") + c + "];";
  return out;
}

using Kind = RulesError::Kind;
INSTANTIATE_TEST_SUITE_P(
    RulesGenerator, RefusesRules,
    ::testing::Values(
        ErrorCase{"RequiredClassWithoutCharacters",
                  "required: [\xC3\xA9]",
                  {},
                  Kind::EmptyRequirement,
                  "required: [\xC3\xA9] holds no character a password can use"},
        ErrorCase{"NoCharacterAllowed",
                  "allowed: []",
                  {},
                  Kind::EmptyAlphabet,
                  "the rules allow no character"},
        ErrorCase{
            "MaxLengthZero", "maxlength: 0", {}, Kind::NoLength, "maxlength: 0 allows no password"},
        ErrorCase{"MinAboveMax",
                  "minlength: 10; maxlength: 8",
                  {},
                  Kind::NoLength,
                  "minlength: 10 is above maxlength: 8"},
        ErrorCase{"MinAboveTheLongest",
                  "minlength: 600",
                  {},
                  Kind::NoLength,
                  "minlength: 600 is above the longest password made, 512 characters"},
        ErrorCase{"MoreRequirementsThanMaxLength",
                  "maxlength: 2; required: digit; required: digit; required: upper",
                  {},
                  Kind::TooManyRequirements,
                  "the 3 required properties need 3 characters, more than maxlength: 2"},
        ErrorCase{"MoreRequirementsThanTheLength",
                  "required: digit; required: digit; required: digit", 2, Kind::TooManyRequirements,
                  "the 3 required properties need a length of 3 or more"},
        ErrorCase{"LengthAboveMax", "minlength: 8; maxlength: 16", 20, Kind::LengthOutside,
                  "the rules allow a length from 8 to 16"},
        ErrorCase{"LengthBelowMin", "minlength: 8; maxlength: 16", 4, Kind::LengthOutside,
                  "the rules allow a length from 8 to 16"},
        ErrorCase{"OneLengthOnly", "minlength: 4; maxlength: 4", 5, Kind::LengthOutside,
                  "the rules allow only a length of 4"},
        ErrorCase{"RunsOfOneCharacter",
                  "allowed: [a]; max-consecutive: 1",
                  {},
                  Kind::MaxConsecutive,
                  "max-consecutive: 1 leaves no password of 32 characters from 1 characters"},
        ErrorCase{"MaxConsecutiveZero",
                  "max-consecutive: 0",
                  {},
                  Kind::MaxConsecutive,
                  "max-consecutive: 0 allows no password"},
        ErrorCase{"TooManyWaysToOverlap",
                  seventeen_single_characters(),
                  {},
                  Kind::TooComplex,
                  "the required properties overlap in too many ways to count"}),
    [](const auto& row) { return std::string(row.param.name); });

// An independent check: every string over the alphabet tried against the rules as written,
// requirements matched to positions by trying every assignment.
bool satisfies(const PasswordRules& rules, std::u32string_view password) {
  const CharacterClass alphabet = rules.alphabet();
  for (char32_t c : password) {
    if (!alphabet.contains(c)) return false;
  }
  if (rules.max_consecutive) {
    std::uint64_t run = 0;
    for (std::size_t i = 0; i < password.size(); ++i) {
      run = i > 0 && password[i] == password[i - 1] ? run + 1 : 1;
      if (run > *rules.max_consecutive) return false;
    }
  }
  const std::size_t k = rules.required.size();
  if (k > password.size()) return false;
  std::vector<std::size_t> positions(password.size());
  std::iota(positions.begin(), positions.end(), 0);
  do {
    bool all = true;
    for (std::size_t i = 0; i < k && all; ++i) {
      all = rules.required[i].characters.contains(password[positions[i]]);
    }
    if (all) return true;
  } while (std::next_permutation(positions.begin(), positions.end()));
  return false;
}

std::vector<std::u32string> every_solution(const PasswordRules& rules, std::u32string_view alphabet,
                                           std::size_t length) {
  std::vector<std::u32string> out;
  std::u32string s(length, alphabet[0]);
  std::vector<std::size_t> digit(length, 0);
  for (;;) {
    for (std::size_t i = 0; i < length; ++i) s[i] = alphabet[digit[i]];
    if (satisfies(rules, s)) out.push_back(s);
    std::size_t i = 0;
    while (i < length && ++digit[i] == alphabet.size()) digit[i++] = 0;
    if (i == length) return out;
  }
}

std::u32string drawn(const RulesGenerator& generator, SecureRandom& random) {
  const auto result = generator.generate(random);
  const auto* password = std::get_if<text::SecretString>(&result);
  if (password == nullptr) {
    ADD_FAILURE() << "no password";
    return {};
  }
  return text::decode_utf8(*password);
}

struct EnumeratedCase {
  const char* name;
  const char* rules;
  const char32_t* alphabet;
  std::uint64_t length;
};
void PrintTo(const EnumeratedCase& c, std::ostream* os) {
  *os << c.name;
}

class CountsWhatEnumeration : public ::testing::TestWithParam<EnumeratedCase> {};

TEST_P(CountsWhatEnumeration, Finds) {
  const EnumeratedCase& c = GetParam();
  const PasswordRules rules = rules_of(c.rules);
  const auto prepared = RulesGenerator::prepare(rules, c.length);
  ASSERT_TRUE(std::holds_alternative<RulesGenerator>(prepared)) << c.rules;
  const auto& generator = std::get<RulesGenerator>(prepared);
  EXPECT_EQ(decimal(generator.count()),
            std::to_string(every_solution(rules, c.alphabet, c.length).size()))
      << c.rules;
  auto random = testing::keyed_random(3);
  for (int i = 0; i < 50; ++i) EXPECT_TRUE(satisfies(rules, drawn(generator, random))) << c.rules;
}

INSTANTIATE_TEST_SUITE_P(
    RulesGenerator, CountsWhatEnumeration,
    ::testing::Values(
        EnumeratedCase{"OverlappingRequirements",
                       "required: [ab]; required: [bc]; required: [c]; allowed: [d]", U"abcd", 4},
        EnumeratedCase{"RequirementOfTwoSetsAndRunsOfTwo",
                       "required: [ab], [c]; required: [b]; max-consecutive: 2; allowed: [d]",
                       U"abcd", 5},
        EnumeratedCase{"SameRequirementTwiceWithoutRepeats",
                       "required: [a]; required: [a]; max-consecutive: 1; allowed: [bc]", U"abc",
                       5},
        EnumeratedCase{"NestedRequirementsAndRunsOfThree",
                       "required: [abc]; required: [ab]; required: [a]; max-consecutive: 3", U"abc",
                       5}),
    [](const auto& row) { return std::string(row.param.name); });

// Every solution equally likely: Pearson's chi-squared over all of them, with a fixed key, below
// the 99.9th percentile (Wilson-Hilferty), which a draw biased towards some solutions (a
// character of each requirement placed first, a character picked among those that can still
// lead to a solution regardless of how many) exceeds many times over.
TEST(RulesGenerator, DrawsEverySolutionEquallyOften) {
  const PasswordRules rules =
      rules_of("required: [ab]; required: [bc]; allowed: [d]; max-consecutive: 2");
  const auto solutions = every_solution(rules, U"abcd", 4);
  const auto prepared = RulesGenerator::prepare(rules, 4);
  ASSERT_TRUE(std::holds_alternative<RulesGenerator>(prepared));
  const auto& generator = std::get<RulesGenerator>(prepared);
  ASSERT_EQ(decimal(generator.count()), std::to_string(solutions.size()));

  std::map<std::u32string, std::uint64_t> seen;
  for (const auto& s : solutions) seen[s] = 0;
  constexpr std::uint64_t PER_SOLUTION = 200;
  const std::uint64_t draws = PER_SOLUTION * solutions.size();
  auto random = testing::keyed_random(11);
  for (std::uint64_t i = 0; i < draws; ++i) {
    const auto it = seen.find(drawn(generator, random));
    ASSERT_NE(it, seen.end()) << "a password the rules do not allow";
    ++it->second;
  }
  double chi2 = 0;
  for (const auto& [s, n] : seen) {
    const double d = static_cast<double>(n) - PER_SOLUTION;
    chi2 += d * d / PER_SOLUTION;
  }
  const double df = static_cast<double>(solutions.size() - 1);
  const double z = 3.090;  // the 99.9th percentile of the standard normal
  const double limit = df * std::pow(1 - 2 / (9 * df) + z * std::sqrt(2 / (9 * df)), 3);
  EXPECT_LT(chi2, limit) << solutions.size() << " solutions";
}

TEST(RulesGenerator, DrawsNothingWithoutAKey) {
  const auto prepared = RulesGenerator::prepare(rules_of("required: digit"), 8);
  ASSERT_TRUE(std::holds_alternative<RulesGenerator>(prepared));
  SecureRandom refusing([](std::span<std::uint8_t>) { return false; });
  const auto result = std::get<RulesGenerator>(prepared).generate(refusing);
  const auto* error = std::get_if<GenerateError>(&result);
  ASSERT_NE(error, nullptr);
  EXPECT_TRUE(error->no_random_bytes);
}

}  // namespace
}  // namespace velmora::engine
