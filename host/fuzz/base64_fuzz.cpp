// Strict Base64 decoding of arbitrary text: never crashes, and whatever it
// accepts encodes back to exactly the same text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "base64.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto decoded = kp::decodeBase64(text);
  if (decoded && kp::encodeBase64(*decoded) != text) std::abort();
  if (!decoded && decoded.error().empty()) std::abort();
  return 0;
}
