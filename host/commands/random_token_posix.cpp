/*
 * Fills the span from getrandom, which may deliver fewer bytes than asked, hence the running
 * offset.
 */
#include <sys/random.h>

#include "random_token.h"

namespace kp {

void fillRandom(std::span<unsigned char> bytes) {
  std::size_t got = 0;
  while (got < bytes.size()) {
    const ssize_t n = getrandom(bytes.data() + got, bytes.size() - got, 0);
    if (n > 0) got += static_cast<std::size_t>(n);
  }
}

}  // namespace kp
