#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "row_name.hpp"
#include "text/utf8.hpp"

namespace velmora::text {
namespace {

const std::string R = "\xEF\xBF\xBD";

struct RepairCase {
  const char* name;
  std::string in, out;
};

void PrintTo(const RepairCase& c, std::ostream* os) {
  *os << velmora::testing::test_name_of(c.name);
}

class RepairUtf8Replaces : public ::testing::TestWithParam<RepairCase> {};

TEST_P(RepairUtf8Replaces, EachMaximalIllFormedSubpart) {
  const RepairCase& c = GetParam();
  EXPECT_EQ(repair_utf8(c.in), c.out);
  // The repair and the decoder replace the same subparts.
  EXPECT_EQ(decode_utf8(repair_utf8(c.in)), decode_utf8(c.in));
}

INSTANTIATE_TEST_SUITE_P(RepairUtf8, RepairUtf8Replaces,
                         ::testing::ValuesIn(std::vector<RepairCase>{
                             {"empty", "", ""},
                             {"plain ascii", "plain ASCII", "plain ASCII"},
                             {"valid multibyte", "\xC3\xA9\xE2\x80\x94\xF0\x9F\x98\x80",
                              "\xC3\xA9\xE2\x80\x94\xF0\x9F\x98\x80"},
                             {"lone continuation byte", "a\x80z", "a" + R + "z"},
                             {"overlong two errors", "\xC0\xAF", R + R},
                             {"truncated at the end one error", "\xE2\x80", R},
                             {"truncated before ascii", "\xE2\x80z", R + "z"},
                             {"surrogate cesu style", "\xED\xA0\x80", R + R + R},
                             {"above U+10FFFF", "\xF4\x90\x80\x80", R + R + R + R},
                             {"three of four bytes", "\xF0\x9F\x98", R},
                             {"never valid bytes", "\xFF\xFE", R + R},
                             {"nul is valid", std::string("a\0b", 3), std::string("a\0b", 3)}}),
                         velmora::testing::RowName());

}  // namespace
}  // namespace velmora::text
