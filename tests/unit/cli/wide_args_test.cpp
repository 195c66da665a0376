#include "cli/wide_args.hpp"

#include <gtest/gtest.h>

#include "text/utf8.hpp"

namespace velmora::cli {
namespace {

TEST(WideArgs, Utf16BecomesUtf8AndALoneSurrogateStaysInvalid) {
  const struct {
    std::u16string wide;
    std::string utf8;
  } cases[] = {
      {u"", ""},
      {u"a-Z", "a-Z"},
      {u"\u00E9\u20AC", "\xC3\xA9\xE2\x82\xAC"},
      {u"\U0001F600x", "\xF0\x9F\x98\x80x"},  // a surrogate pair
      {u"\xFFFF", "\xEF\xBF\xBF"},
      {std::u16string{u'a', 0xD83D}, "a\xED\xA0\xBD"},  // high surrogate at the end
      {std::u16string{0xDE00, u'b'},
       "\xED\xB8\x80"
       "b"},  // low surrogate first
      {std::u16string{0xD83D, u'c'},
       "\xED\xA0\xBD"
       "c"},  // high without its low
  };
  for (const auto& c : cases) {
    EXPECT_EQ(utf8_from_utf16(c.wide), c.utf8);
  }
  EXPECT_EQ(text::first_invalid_utf8(utf8_from_utf16(std::u16string{u'a', 0xD83D})), 1u);
}

}  // namespace
}  // namespace velmora::cli
