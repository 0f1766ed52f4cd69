// The size in pixels that a PNG or JPEG file states in its header, read
// without decoding the picture (to refuse one too large to decode before
// anything else looks at it).
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace kp {

struct PictureSize {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

// From the IHDR chunk that opens every PNG; nullopt when there is none.
std::optional<PictureSize> pngPictureSize(std::string_view bytes);

// From the first start-of-frame segment of a JPEG; nullopt when the bytes end
// before one, or the markers before it are malformed.
std::optional<PictureSize> jpegPictureSize(std::string_view bytes);

}  // namespace kp
