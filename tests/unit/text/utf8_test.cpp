#include "text/utf8.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <utility>
#include <vector>

#include "row_name.hpp"

namespace velmora::text {
namespace {

constexpr CodePoint R = REPLACEMENT_CHARACTER;

struct DecodeCase {
  const char* name;
  std::string bytes;
  std::u32string expected;
};

void PrintTo(const DecodeCase& c, std::ostream* os) {
  *os << velmora::testing::test_name_of(c.name);
}

class Utf8Decodes : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(Utf8Decodes, ValidAndReplacesEachMaximalInvalidSubpart) {
  EXPECT_EQ(decode_utf8(GetParam().bytes), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Utf8, Utf8Decodes,
    ::testing::ValuesIn(std::vector<DecodeCase>{
        {"ascii", "aZ0~", U"aZ0~"},
        {"two three four bytes", "\xC3\xA9\xE2\x80\x94\xF0\x9F\x91\x8D", U"\u00E9\u2014\U0001F44D"},
        {"nul is a character", std::string("a\0b", 3), std::u32string(U"a\0b", 3)},
        {"lone continuation", "a\x80z", {U'a', R, U'z'}},
        {"overlong two bytes", "\xC0\xAF", {R, R}},
        {"overlong three bytes", "\xE0\x80\xAF", {R, R, R}},
        {"overlong four bytes", "\xF0\x80\x80\xAF", {R, R, R, R}},
        {"surrogate high", "\xED\xA0\x80", {R, R, R}},
        {"surrogate low", "\xED\xBF\xBF", {R, R, R}},
        {"above U+10FFFF", "\xF4\x90\x80\x80", {R, R, R, R}},
        {"lead byte F5 and up", "\xF5\xFF", {R, R}},
        {"truncated three bytes at end", "\xE2\x80", {R}},
        {"truncated four bytes then ascii", "\xF0\x9F\x91z", {R, U'z'}},
        {"truncated sequence before a lead", "\xE2\xC3\xA9", {R, U'\u00E9'}},
        {"largest scalar value", "\xF4\x8F\xBF\xBF", U"\U0010FFFF"},
    }),
    velmora::testing::RowName());

struct OffsetCase {
  const char* name;
  std::string bytes;
  std::optional<std::size_t> expected;
};

void PrintTo(const OffsetCase& c, std::ostream* os) {
  *os << velmora::testing::test_name_of(c.name);
}

class Utf8FirstInvalid : public ::testing::TestWithParam<OffsetCase> {};

TEST_P(Utf8FirstInvalid, ByteOffset) {
  EXPECT_EQ(first_invalid_utf8(GetParam().bytes), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Utf8, Utf8FirstInvalid,
                         ::testing::ValuesIn(std::vector<OffsetCase>{
                             {"empty", "", std::nullopt},
                             {"valid", "a\xC3\xA9\xF0\x9F\x91\x8D", std::nullopt},
                             {"lone continuation first", "\x80", 0},
                             {"invalid byte after ascii", "ab\xFF", 2},
                             {"truncated at the end", "a\xC3\xA9\xE2\x80", 3},
                             {"a surrogate", "\xC3\xA9\xED\xA0\x80z", 2},
                             {"overlong", "abc\xC0\xAF", 3},
                             {"past U+10FFFF", "\xF4\x8F\xBF\xBF\xF4\x90", 4}}),
                         velmora::testing::RowName());

TEST(Utf8, EncodeRoundTripsAndNeverWritesSurrogates) {
  const std::u32string text = U"a\u00E9\u2014\U0001F44D\U0010FFFF";
  EXPECT_EQ(decode_utf8(encode_utf8(text)), text);
  EXPECT_EQ(encode_utf8(std::u32string{0xD800, 0x110000}), "\xEF\xBF\xBD\xEF\xBF\xBD");
}

}  // namespace
}  // namespace velmora::text
