/*
 * Makes a token from 16 bytes of the kernel's random source, written as 32 lowercase hex digits.
 */
#pragma once

#include <sys/random.h>

#include <cstdio>
#include <string>

namespace kp::shell::gtk {

// 128 random bits as hex, fresh for every launch.
inline std::string randomToken() {
  unsigned char bytes[16] = {};
  std::size_t got = 0;
  // getrandom may deliver fewer bytes than asked for, so further calls fill the rest.
  while (got < sizeof bytes) {
    ssize_t n = getrandom(bytes + got, sizeof bytes - got, 0);
    if (n > 0) got += static_cast<std::size_t>(n);
  }
  std::string hex;
  char buf[3];
  for (unsigned char b : bytes) {
    // Two digits per byte keep the length fixed: 10 becomes 0a, not a.
    std::snprintf(buf, sizeof buf, "%02x", b);
    hex += buf;
  }
  return hex;
}

}  // namespace kp::shell::gtk
