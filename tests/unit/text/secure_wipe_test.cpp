#include "text/secure_wipe.hpp"

#include <gtest/gtest.h>

#include <string>

namespace velmora::text {
namespace {

TEST(SecureWipe, ZeroesExactlyTheGivenBytes) {
  std::string s = "keep:secret:keep";
  secure_wipe(s.data() + 5, 6);
  EXPECT_EQ(s, std::string("keep:") + std::string(6, '\0') + ":keep");
  secure_wipe(s.data(), 0);
  EXPECT_EQ(s.front(), 'k');
}

}  // namespace
}  // namespace velmora::text
