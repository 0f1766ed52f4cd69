#include "picture_size.h"

namespace kp {
namespace {

std::uint32_t byteAt(std::string_view b, std::size_t at) {
  return static_cast<unsigned char>(b[at]);
}

std::uint32_t bigEndian16(std::string_view b, std::size_t at) {
  return byteAt(b, at) << 8 | byteAt(b, at + 1);
}

std::uint32_t bigEndian32(std::string_view b, std::size_t at) {
  return bigEndian16(b, at) << 16 | bigEndian16(b, at + 2);
}

}  // namespace

std::optional<PictureSize> pngPictureSize(std::string_view bytes) {
  // Signature (8), then the IHDR chunk: length (4), type (4), width, height.
  constexpr std::string_view kSignature("\x89PNG\r\n\x1A\n", 8);
  if (bytes.size() < 24 || !bytes.starts_with(kSignature) || bytes.substr(12, 4) != "IHDR")
    return std::nullopt;
  return PictureSize{bigEndian32(bytes, 16), bigEndian32(bytes, 20)};
}

std::optional<PictureSize> jpegPictureSize(std::string_view bytes) {
  if (bytes.size() < 4 || byteAt(bytes, 0) != 0xFF || byteAt(bytes, 1) != 0xD8) return std::nullopt;
  std::size_t at = 2;
  while (at < bytes.size()) {
    if (byteAt(bytes, at) != 0xFF) return std::nullopt;
    // Any number of 0xFF may pad the space before a marker.
    while (at < bytes.size() && byteAt(bytes, at) == 0xFF) ++at;
    if (at >= bytes.size()) return std::nullopt;
    const std::uint32_t marker = byteAt(bytes, at++);
    // Markers without a segment: TEM and the restart markers.
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;
    // The image data starts (SOS) or ends (EOI) before any frame header.
    if (marker == 0xDA || marker == 0xD9) return std::nullopt;
    if (at + 2 > bytes.size()) return std::nullopt;
    const std::uint32_t length = bigEndian16(bytes, at);
    if (length < 2) return std::nullopt;
    // Start of frame: every SOFn except DHT (C4), JPG (C8) and DAC (CC).
    const bool frame =
        marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (frame) {
      // Length (2), precision (1), height (2), width (2).
      if (length < 7 || at + 7 > bytes.size()) return std::nullopt;
      return PictureSize{bigEndian16(bytes, at + 5), bigEndian16(bytes, at + 3)};
    }
    at += length;
  }
  return std::nullopt;
}

}  // namespace kp
