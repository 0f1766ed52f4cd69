// Clipboard bitmaps from any program: the decoder never crashes, never reads
// past the end, allocates no more than the bytes can fill, and agrees with its
// own layout check. What it decodes also goes through the PNG writer.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "dib_image.h"
#include "picture_size.h"
#include "png_encode.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  (void)kp::jpegPictureSize(bytes);
  (void)kp::pngPictureSize(bytes);

  const auto layout = kp::readDibLayout(bytes);
  const auto image = kp::decodeDib(bytes);
  if (layout.ok() != image.ok()) std::abort();
  if (!image) return 0;
  const std::uint64_t pixels = std::uint64_t{image->width} * image->height;
  if (image->width != layout->width || image->height != layout->height ||
      image->pixels.size() != pixels * 4)
    std::abort();
  // Each pixel is stored in at least three bytes of the input.
  if (pixels * 3 > size) std::abort();
  if (image->pixels.size() <= 64 * 1024) {
    const auto png = kp::encodePng(*image);
    if (!png) std::abort();
    const auto stated = kp::pngPictureSize(*png);
    if (!stated || stated->width != image->width || stated->height != image->height) std::abort();
  }
  return 0;
}
