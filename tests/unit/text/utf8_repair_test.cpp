#include <gtest/gtest.h>

#include <string>

#include "text/utf8.hpp"

namespace velmora::text {
namespace {

TEST(RepairUtf8, ReplacesEachMaximalIllFormedSubpart) {
  const std::string R = "\xEF\xBF\xBD";
  const struct {
    std::string in, out;
  } cases[] = {
      {"", ""},
      {"plain ASCII", "plain ASCII"},
      {"\xC3\xA9\xE2\x80\x94\xF0\x9F\x98\x80", "\xC3\xA9\xE2\x80\x94\xF0\x9F\x98\x80"},
      {"a\x80z", "a" + R + "z"},            // lone continuation byte
      {"\xC0\xAF", R + R},                  // overlong: two errors
      {"\xE2\x80", R},                      // truncated at the end: one error
      {"\xE2\x80z", R + "z"},               // truncated before ASCII
      {"\xED\xA0\x80", R + R + R},          // a surrogate, CESU-style
      {"\xF4\x90\x80\x80", R + R + R + R},  // above U+10FFFF
      {"\xF0\x9F\x98", R},                  // three of four bytes
      {"\xFF\xFE", R + R},
      {std::string("a\0b", 3), std::string("a\0b", 3)},  // NUL is valid
  };
  for (const auto& c : cases) {
    EXPECT_EQ(repair_utf8(c.in), c.out) << c.in;
    // The repair and the decoder replace the same subparts.
    EXPECT_EQ(decode_utf8(repair_utf8(c.in)), decode_utf8(c.in)) << c.in;
  }
}

}  // namespace
}  // namespace velmora::text
