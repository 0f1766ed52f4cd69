/*
 * Checks Base64 in both directions against fixed texts, and the exact message given for malformed
 * text. Rows of the first table are decoded and encoded again, so they pin the padding as well.
 */
#include "base64.h"

#include <gtest/gtest.h>

namespace kp {
namespace {

TEST(Base64, DecodesStandardAlphabetWithPadding) {
  struct Case {
    std::string text;
    std::string bytes;
  } cases[] = {
      {"", ""},
      {"Zg==", "f"},
      {"Zm8=", "fo"},
      {"Zm9v", "foo"},
      {"Zm9vYmFy", "foobar"},
      {"+/8=", std::string("\xFB\xFF", 2)},
      {"AAEC", std::string("\x00\x01\x02", 3)},
  };
  for (const auto& c : cases) {
    auto decoded = decodeBase64(c.text);
    ASSERT_TRUE(decoded) << c.text << ": " << decoded.error();
    EXPECT_EQ(*decoded, c.bytes) << c.text;
    EXPECT_EQ(encodeBase64(c.bytes), c.text);
  }
  // 256 is 85 × 3 + 1, so this round trip also ends in a padded group.
  std::string all;
  for (int i = 0; i < 256; ++i) all.push_back(static_cast<char>(i));
  EXPECT_EQ(*decodeBase64(encodeBase64(all)), all);
}

TEST(Base64, RefusesAnythingNotStrictlyEncoded) {
  struct Case {
    const char* text;
    const char* why;
  } cases[] = {
      {"Zg", "invalid length 2: not a multiple of 4"},  // padding missing
      {"Zm8", "invalid length 3: not a multiple of 4"},
      {"Zm9v\n", "invalid length 5: not a multiple of 4"},
      {"Zm 9", "invalid character byte 32 at offset 2"},
      {"Zm9v\r\nYm", "invalid character byte 13 at offset 4"},
      {"Zm-_", "invalid character '-' at offset 2"},  // URL-safe alphabet
      {"Z===", "invalid padding at offset 1"},
      {"====", "invalid padding at offset 0"},
      {"Zg=a", "invalid padding at offset 2"},
      {"Zg==Zg==", "invalid padding at offset 2"},
      {"Zh==", "invalid last symbol at offset 1: non-zero trailing bits"},
      {"Zm9=", "invalid last symbol at offset 2: non-zero trailing bits"},
  };
  // Length is judged before characters: Zm9v with a newline is reported as length 5, not as a bad
  // byte at offset 4. In Zh== the h stands for 33, binary 100001, and its low four bits belong to
  // no byte, so they must be zero.
  for (const auto& c : cases) {
    auto decoded = decodeBase64(c.text);
    ASSERT_FALSE(decoded) << c.text;
    EXPECT_EQ(decoded.error(), c.why) << c.text;
  }
}

}  // namespace
}  // namespace kp
