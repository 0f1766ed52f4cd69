// Secrets made fresh for every launch (the bridge's token, the media path's).
#pragma once

#include <string>

namespace kp::shell::win32 {

// 128 bits from the system's random number generator, as hex.
std::string randomToken();

}  // namespace kp::shell::win32
