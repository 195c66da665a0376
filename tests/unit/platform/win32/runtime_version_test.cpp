#include "platform/win32/runtime_version.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace velmora::platform::win32 {
namespace {

TEST(RuntimeVersion, FourNumbersWithAChannelNameAtMost) {
  EXPECT_EQ(parse_runtime_version(L"130.0.2849.39"), (RuntimeVersion{130, 0, 2849, 39}));
  EXPECT_EQ(parse_runtime_version(L"131.0.2903.40 beta"), (RuntimeVersion{131, 0, 2903, 40}));
}

struct VersionCase {
  const char* name;
  const wchar_t* version;
  bool parsed;  // parse_runtime_version gives a version
  bool enough;  // meets_minimum_runtime
};

void PrintTo(const VersionCase& c, std::ostream* os) {
  *os << c.name;
}

class RuntimeVersionOf : public ::testing::TestWithParam<VersionCase> {};

TEST_P(RuntimeVersionOf, IsReadAndHeldAgainstTheMinimum) {
  EXPECT_EQ(parse_runtime_version(GetParam().version).has_value(), GetParam().parsed);
  EXPECT_EQ(meets_minimum_runtime(GetParam().version), GetParam().enough);
}

INSTANTIATE_TEST_SUITE_P(
    RuntimeVersion, RuntimeVersionOf,
    ::testing::Values(VersionCase{"Empty", L"", false, false},
                      VersionCase{"OneNumber", L"130", false, false},
                      VersionCase{"ThreeNumbers", L"130.0.2849", false, false},
                      VersionCase{"FiveNumbers", L"130.0.2849.39.1", false, false},
                      VersionCase{"EmptyNumber", L"130..2849.39", false, false},
                      VersionCase{"Letter", L"130.0.2849.x", false, false},
                      VersionCase{"Negative", L"-1.0.0.0", false, false},
                      VersionCase{"BeyondAWord", L"99999999999.0.0.0", false, false},
                      VersionCase{"TrailingLetter", L"130.0.2849.39x", false, false},
                      VersionCase{"TheMinimum", L"110.0.1587.40", true, true},
                      VersionCase{"OneBuildBelow", L"110.0.1587.39", true, false},
                      VersionCase{"NextBuild", L"110.0.1588.0", true, true},
                      VersionCase{"LastBelow", L"109.9.9999.99", true, false},
                      VersionCase{"NextMajor", L"111.0.0.0", true, true},
                      VersionCase{"Old", L"86.0.616.0", true, false},
                      VersionCase{"NotAVersion", L"not a version", false, false}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace velmora::platform::win32
