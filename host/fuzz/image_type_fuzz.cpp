// Picture type sniffing of arbitrary bytes: never crashes or reads past the
// end, and always names one of the known types. The first byte chooses a
// MIME type for the fallback so both paths are explored.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "image_type.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static constexpr std::string_view kMimes[] = {
      "",          "image/jpeg",   "IMAGE/PNG", "image/svg+xml",
      "text/html", "image/x-icon", "image/tif", "image/avif"};
  static constexpr std::string_view kTypes[] = {"webp", "png",  "jpg", "gif", "bmp",
                                                "avif", "tiff", "ico", "svg"};
  const std::string_view mime = size > 0 ? kMimes[data[0] % std::size(kMimes)] : "";
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::string type = kp::imageTypeFromBytes(bytes, mime);
  bool known = false;
  for (auto t : kTypes) known = known || t == type;
  if (!known) std::abort();
  if (auto sniffed = kp::imageTypeFromSignature(bytes); sniffed && *sniffed != type) std::abort();
  return 0;
}
