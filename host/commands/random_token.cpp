/*
 * Turns 16 random bytes into 32 lowercase hex digits, zero-padded so that 0x0a gives "0a".
 */
#include "random_token.h"

#include <array>
#include <cstdio>

namespace kp {

std::string randomToken() {
  std::array<unsigned char, 16> bytes{};
  fillRandom(bytes);
  std::string hex;
  char buf[3];
  for (unsigned char b : bytes) {
    std::snprintf(buf, sizeof buf, "%02x", b);
    hex += buf;
  }
  return hex;
}

}  // namespace kp
