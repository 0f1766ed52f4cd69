// A decoded picture in memory, as the picture decoders produce it and the PNG
// writer takes it.
#pragma once

#include <cstdint>
#include <vector>

namespace kp {

// `pixels` holds width × height RGBA quadruples, 8 bits each, straight (not
// premultiplied) alpha, rows from the top down.
struct RgbaImage {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> pixels;
};

}  // namespace kp
