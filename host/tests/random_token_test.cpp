/*
 * Draws 64 tokens and checks that each has 32 lowercase hex digits, which at 4 bits apiece make
 * 128 bits, and that none repeats.
 */
#include "random_token.h"

#include <gtest/gtest.h>

#include <set>

namespace kp {
namespace {

TEST(RandomToken, IsFreshHexOf128Bits) {
  std::set<std::string> seen;
  for (int i = 0; i < 64; ++i) {
    const std::string token = randomToken();
    ASSERT_EQ(token.size(), 32u);
    EXPECT_EQ(token.find_first_not_of("0123456789abcdef"), std::string::npos) << token;
    seen.insert(token);
  }
  EXPECT_EQ(seen.size(), 64u);
}

}  // namespace
}  // namespace kp
