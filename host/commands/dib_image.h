// Device-independent bitmaps as Windows programs put them on the clipboard
// (CF_DIB, CF_DIBV5): a BITMAPINFOHEADER or one of its longer versions, colour
// masks or a colour table, then the rows of pixels. Decoded here into RGBA so
// that the picture can be written as PNG.
#pragma once

#include <cstdint>
#include <string_view>

#include "outcome.h"
#include "rgba_image.h"

namespace kp {

// What the header of a packed DIB says, checked against the bytes that follow
// it: the rows it describes are all there.
struct DibLayout {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint16_t bitsPerPixel = 0;  // 24 or 32
  bool topDown = false;
  std::uint64_t pixelOffset = 0;  // where the first stored row starts
  std::uint64_t rowStride = 0;    // bytes per stored row, padding included
  // Channel masks of a 32-bit picture (BI_RGB: the usual BGRA layout).
  std::uint32_t redMask = 0, greenMask = 0, blueMask = 0, alphaMask = 0;
};

// Reads and checks the header of a packed DIB. Supported: the 40-byte
// BITMAPINFOHEADER and the longer V2 to V5 headers, 24 and 32 bits per pixel,
// uncompressed (BI_RGB) or with colour masks (BI_BITFIELDS, BI_ALPHABITFIELDS),
// stored bottom-up or top-down. Anything else, and a header whose rows the
// bytes do not hold, is a Failure that says why.
Outcome<DibLayout> readDibLayout(std::string_view packed);

// Decodes a packed DIB. The picture's memory is allocated only once the bytes
// were found to hold all of its rows, so its size is bounded by that of the
// input. A 32-bit picture whose alpha is zero throughout is taken as opaque
// (most programs leave that byte unused).
Outcome<RgbaImage> decodeDib(std::string_view packed);

}  // namespace kp
