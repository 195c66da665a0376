#include "cli/wide_args.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "row_name.hpp"
#include "text/utf8.hpp"

namespace velmora::cli {
namespace {

struct WideCase {
  const char* name;
  std::u16string wide;
  std::string utf8;
};

void PrintTo(const WideCase& c, std::ostream* os) {
  *os << velmora::testing::test_name_of(c.name);
}

class Utf16Becomes : public ::testing::TestWithParam<WideCase> {};

TEST_P(Utf16Becomes, Utf8AndALoneSurrogateStaysInvalid) {
  EXPECT_EQ(utf8_from_utf16(GetParam().wide), GetParam().utf8);
}

INSTANTIATE_TEST_SUITE_P(WideArgs, Utf16Becomes,
                         ::testing::ValuesIn(std::vector<WideCase>{
                             {"empty", u"", ""},
                             {"ascii", u"a-Z", "a-Z"},
                             {"two and three bytes", u"\u00E9\u20AC", "\xC3\xA9\xE2\x82\xAC"},
                             {"surrogate pair", u"\U0001F600x", "\xF0\x9F\x98\x80x"},
                             {"last of the first plane", u"\xFFFF", "\xEF\xBF\xBF"},
                             {"high surrogate at the end", std::u16string{u'a', 0xD83D},
                              "a\xED\xA0\xBD"},
                             {"low surrogate first", std::u16string{0xDE00, u'b'},
                              "\xED\xB8\x80"
                              "b"},
                             {"high without its low", std::u16string{0xD83D, u'c'},
                              "\xED\xA0\xBD"
                              "c"}}),
                         velmora::testing::RowName());

TEST(WideArgs, ALoneSurrogateIsInvalidUtf8) {
  EXPECT_EQ(text::first_invalid_utf8(utf8_from_utf16(std::u16string{u'a', 0xD83D})), 1u);
}

}  // namespace
}  // namespace velmora::cli
