#include "platform/win32/runtime_version.hpp"

#include <gtest/gtest.h>

namespace velmora::platform::win32 {
namespace {

TEST(RuntimeVersion, FourNumbersWithAChannelNameAtMostAndTheMinimumHeld) {
  EXPECT_EQ(parse_runtime_version(L"130.0.2849.39"), (RuntimeVersion{130, 0, 2849, 39}));
  EXPECT_EQ(parse_runtime_version(L"131.0.2903.40 beta"), (RuntimeVersion{131, 0, 2903, 40}));
  for (const wchar_t* bad :
       {L"", L"130", L"130.0.2849", L"130.0.2849.39.1", L"130..2849.39", L"130.0.2849.x",
        L"-1.0.0.0", L"99999999999.0.0.0", L"130.0.2849.39x"}) {
    EXPECT_FALSE(parse_runtime_version(bad).has_value()) << bad;
  }
  const struct {
    const wchar_t* version;
    bool enough;
  } cases[] = {{L"110.0.1587.40", true},  {L"110.0.1587.39", false}, {L"110.0.1588.0", true},
               {L"109.9.9999.99", false}, {L"111.0.0.0", true},      {L"86.0.616.0", false},
               {L"not a version", false}};
  for (const auto& c : cases) EXPECT_EQ(meets_minimum_runtime(c.version), c.enough) << c.version;
}

}  // namespace
}  // namespace velmora::platform::win32
