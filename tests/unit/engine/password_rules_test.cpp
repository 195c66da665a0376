#include "engine/password_rules.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace velmora::engine {
namespace {

// A class as the ASCII characters it holds, in code order; "*" for `unicode`.
std::string members(const CharacterClass& c) {
  if (c.unicode) return "*";
  std::string out;
  for (char32_t ch = 0; ch < 128; ++ch) {
    if (c.ascii.test(ch)) out += static_cast<char>(ch);
  }
  return out;
}

const std::string SPECIAL = " !\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~";
const std::string DIGITS = "0123456789";
const std::string UPPER = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";

struct ParseCase {
  const char* name;
  const char* text;
  std::vector<std::string> required;
  std::string allowed;
  std::optional<std::uint64_t> min, max, max_consecutive;
};
void PrintTo(const ParseCase& c, std::ostream* os) {
  *os << c.name;
}

class ParsesRules : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParsesRules, AsWritten) {
  const ParseCase& c = GetParam();
  const auto parsed = parse_password_rules(c.text);
  const auto* rules = std::get_if<PasswordRules>(&parsed);
  ASSERT_NE(rules, nullptr) << std::get<RulesSyntaxError>(parsed).message;
  std::vector<std::string> required;
  for (const Requirement& r : rules->required) required.push_back(members(r.characters));
  EXPECT_EQ(required, c.required);
  EXPECT_EQ(members(rules->allowed), c.allowed);
  EXPECT_EQ(rules->min_length, c.min);
  EXPECT_EQ(rules->max_length, c.max);
  EXPECT_EQ(rules->max_consecutive, c.max_consecutive);
}

INSTANTIATE_TEST_SUITE_P(
    PasswordRules, ParsesRules,
    ::testing::Values(
        ParseCase{"Empty", "", {}, "", {}, {}, {}},
        ParseCase{"NamesInAnyCaseAndSpaceBetweenTokens",
                  "  MinLength :8 ;MAXLENGTH:\t12 ; Allowed : Digit ",
                  {},
                  DIGITS,
                  8,
                  12,
                  {}},
        ParseCase{"SeveralBoundsKeepTheTightest",
                  "minlength: 8; minlength: 10; maxlength: 20; maxlength: 16; max-consecutive: 3; "
                  "max-consecutive: 2;",
                  {},
                  "",
                  10,
                  16,
                  2},
        ParseCase{"EachRequiredPropertyIsARequirement",
                  "required: digit; required: digit",
                  {DIGITS, DIGITS},
                  "",
                  {},
                  {},
                  {}},
        ParseCase{
            "ClassesOfOnePropertyJoin", "required: upper, [ba]", {UPPER + "ab"}, "", {}, {}, {}},
        ParseCase{"AllowedPropertiesJoin", "allowed: [a]; allowed: [b]", {}, "ab", {}, {}, {}},
        ParseCase{
            "DashCountsOnlyFirst", "allowed: [-a-b]; required: [c-]", {"c"}, "-ab", {}, {}, {}},
        ParseCase{"DoubleBracketAtTheEndIsABracket", "allowed: [ab]]", {}, "]ab", {}, {}, {}},
        ParseCase{"BracketAlone", "allowed: []]", {}, "]", {}, {}, {}},
        ParseCase{"OpeningBracketInside", "allowed: [[a]", {}, "[a", {}, {}, {}},
        ParseCase{"SpaceInsideACustomClassCounts", "allowed: [ a]", {}, " a", {}, {}, {}},
        ParseCase{"NonAsciiInACustomClassIsIgnored",
                  "allowed: [\xC3\xA4"
                  "a\xC2\xA7]",
                  {},
                  "a",
                  {},
                  {},
                  {}},
        ParseCase{"Special", "allowed: special", {}, SPECIAL, {}, {}, {}},
        ParseCase{"Unicode", "required: unicode", {"*"}, "", {}, {}, {}}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(PasswordRules, AlphabetIsAsciiPrintableWithoutClasses) {
  const auto rules = std::get<PasswordRules>(parse_password_rules("minlength: 4"));
  EXPECT_EQ(members(rules.alphabet()), " !\"#$%&'()*+,-./" + DIGITS + ":;<=>?@" + UPPER +
                                           "[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~");
  const auto both = std::get<PasswordRules>(parse_password_rules("required: [a]; allowed: [b]"));
  EXPECT_EQ(members(both.alphabet()), "ab");
}

struct MalformedCase {
  const char* name;
  const char* text;
  std::size_t offset;
  const char* message;
};
void PrintTo(const MalformedCase& c, std::ostream* os) {
  *os << c.name;
}

class RejectsMalformedRules : public ::testing::TestWithParam<MalformedCase> {};

TEST_P(RejectsMalformedRules, AtThePlace) {
  const MalformedCase& c = GetParam();
  const auto parsed = parse_password_rules(c.text);
  const auto* error = std::get_if<RulesSyntaxError>(&parsed);
  ASSERT_NE(error, nullptr);
  EXPECT_EQ(error->offset, c.offset);
  EXPECT_EQ(error->message, c.message);
}

INSTANTIATE_TEST_SUITE_P(
    PasswordRules, RejectsMalformedRules,
    ::testing::Values(
        MalformedCase{"UnknownProperty", "minlen: 8", 0, "unknown property 'minlen'"},
        MalformedCase{"UnknownClass", "required: lower; required: digits", 27,
                      "unknown character class 'digits'"},
        MalformedCase{"NotANumber", "minlength: x", 11, "expected a whole number"},
        MalformedCase{"NegativeNumber", "maxlength: -1", 11, "expected a whole number"},
        MalformedCase{"NumberTooLarge", "maxlength: 99999999999999999999", 11, "number too large"},
        MalformedCase{"TwoNumbers", "minlength: 8, 9", 11, "expected a whole number"},
        MalformedCase{"NumberAndText", "minlength: 8x", 11, "expected a whole number"},
        MalformedCase{"NumberThenAnother", "minlength: 8 9", 13, "expected ';' between properties"},
        MalformedCase{"UnclosedClass", "allowed: digit, [abc", 16, "unclosed '[' (no ']' follows)"},
        MalformedCase{"NoColon", "required digit", 9, "expected ':' after 'required'"},
        MalformedCase{"EmptyProperty", "required: digit;; allowed: upper", 16,
                      "expected a property name"},
        MalformedCase{"NoValue", "required: ;", 10, "expected a character class"},
        MalformedCase{"TrailingComma", "required: digit,", 16, "expected a character class"},
        MalformedCase{"TextAfterAClass", "allowed: [a]b]", 12, "expected ';' between properties"},
        MalformedCase{"ThirdBracket", "allowed: [a]]]", 13, "expected ';' between properties"}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace velmora::engine
