// Secrets made fresh for every launch (the bridge's token, the media
// addresses' first segment).
#pragma once

#include <span>
#include <string>

namespace kp {

// 128 bits from the system's random number generator, as hex.
std::string randomToken();

// Fills `bytes` from the system's random number generator (getrandom on
// Linux, BCryptGenRandom on Windows). Without randomness there is no secret
// to give the page, so a failure ends the program.
void fillRandom(std::span<unsigned char> bytes);

}  // namespace kp
