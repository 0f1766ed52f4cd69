// Writes a picture as PNG: 8-bit RGBA, each row filtered with the filter that
// suits it best, compressed with zlib.
#pragma once

#include <string>

#include "outcome.h"
#include "rgba_image.h"

namespace kp {

// The PNG file for `image`. Fails for an empty picture, one whose pixel
// buffer does not match its size, or when zlib cannot compress.
Outcome<std::string> encodePng(const RgbaImage& image);

}  // namespace kp
