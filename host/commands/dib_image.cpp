/*
 * Turns a packed bitmap into RGBA rows running from the top down, in two stages. readDibLayout
 * parses the header, refuses what it does not support and works out where the pixels start, how
 * long a stored row is and which bits hold each colour. decodeDib calls it first and relies on its
 * finding that all rows lie inside the input, so its loops carry no bounds checks. Pixels of 24
 * bits are copied by byte position; those of 32 bits go through one Channel per mask.
 */
#include "dib_image.h"

#include <bit>
#include <limits>
#include <string>

namespace kp {
namespace {

// Header sizes: BITMAPINFOHEADER, the V2 and V3 headers (colour masks, then the
// alpha mask, inside the header), BITMAPV4HEADER and BITMAPV5HEADER.
constexpr std::uint32_t kInfoHeader = 40;
constexpr std::uint32_t kV2Header = 52;
constexpr std::uint32_t kV3Header = 56;
constexpr std::uint32_t kV4Header = 108;
constexpr std::uint32_t kV5Header = 124;

constexpr std::uint32_t kBiRgb = 0;
constexpr std::uint32_t kBiBitfields = 3;
constexpr std::uint32_t kBiAlphaBitfields = 6;

// Puts the bytes together in little-endian order one by one, so neither alignment nor the host's
// byte order matters. Going through unsigned char keeps a byte of 0x80 or more from spreading its
// sign.
std::uint32_t u32(std::string_view b, std::size_t at) {
  auto byte = [&](std::size_t i) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + i]));
  };
  return byte(0) | byte(1) << 8 | byte(2) << 16 | byte(3) << 24;
}

std::uint16_t u16(std::string_view b, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) |
                                    static_cast<unsigned char>(b[at + 1]) << 8);
}

std::int32_t i32(std::string_view b, std::size_t at) {
  return static_cast<std::int32_t>(u32(b, at));
}

// One colour channel taken out of a pixel by its mask, scaled to 8 bits.
class Channel {
 public:
  // Mask 0x00FF0000 gives shift 16 and width 8. The width runs from the lowest to the highest set
  // bit, so gaps in a mask count as part of it. Zero is handled apart because countr_zero(0) is
  // 32, and shifting a 32-bit value that far is undefined.
  explicit Channel(std::uint32_t mask)
      : mask_(mask),
        shift_(mask ? std::countr_zero(mask) : 0),
        bits_(mask ? std::bit_width(mask >> shift_) : 0) {}

  bool empty() const { return mask_ == 0; }

  // Must not be called on an empty channel: with no bits, top is 0 and the division fails.
  std::uint8_t operator()(std::uint32_t pixel) const {
    const std::uint32_t value = (pixel & mask_) >> shift_;
    if (bits_ >= 8) return static_cast<std::uint8_t>(value >> (bits_ - 8));
    const std::uint32_t top = (1u << bits_) - 1;
    // Adding top / 2 rounds to the nearest: for 5 bits, 31 gives 255 and 16 gives (4080 + 15) / 31
    // = 132.
    return static_cast<std::uint8_t>((value * 255 + top / 2) / top);
  }

 private:
  // shift_ has to stay declared before bits_, whose initializer uses it.
  std::uint32_t mask_;
  int shift_;
  int bits_;
};

}  // namespace

Outcome<DibLayout> readDibLayout(std::string_view packed) {
  if (packed.size() < 4) return Failure{"the bitmap is shorter than its header"};
  const std::uint32_t headerSize = u32(packed, 0);
  if (headerSize != kInfoHeader && headerSize != kV2Header && headerSize != kV3Header &&
      headerSize != kV4Header && headerSize != kV5Header)
    return Failure{"unsupported bitmap header of " + std::to_string(headerSize) + " bytes"};
  // From here on the fixed fields can be read unchecked: the last of them ends at byte 36, and the
  // shortest header has 40.
  if (packed.size() < headerSize) return Failure{"the bitmap is shorter than its header"};

  const std::int32_t width = i32(packed, 4);
  const std::int32_t height = i32(packed, 8);
  const std::uint16_t bits = u16(packed, 14);
  const std::uint32_t compression = u32(packed, 16);
  const std::uint32_t coloursUsed = u32(packed, 32);

  if (width <= 0)
    return Failure{"the bitmap's width " + std::to_string(width) + " is not positive"};
  if (height == 0 || height == std::numeric_limits<std::int32_t>::min())
    return Failure{"the bitmap's height " + std::to_string(height) + " is not valid"};
  if (bits != 24 && bits != 32)
    return Failure{"unsupported bitmap of " + std::to_string(bits) + " bits per pixel"};

  DibLayout layout;
  layout.width = static_cast<std::uint32_t>(width);
  layout.topDown = height < 0;
  layout.height = layout.topDown ? static_cast<std::uint32_t>(-static_cast<std::int64_t>(height))
                                 : static_cast<std::uint32_t>(height);
  layout.bitsPerPixel = bits;

  std::uint64_t offset = headerSize;
  if (compression == kBiRgb) {
    if (bits == 32) {
      layout.redMask = 0x00FF0000;
      layout.greenMask = 0x0000FF00;
      layout.blueMask = 0x000000FF;
      layout.alphaMask = 0xFF000000;
    }
  } else if (compression == kBiBitfields || compression == kBiAlphaBitfields) {
    if (bits != 32) return Failure{"colour masks on a bitmap of 24 bits per pixel"};
    const bool withAlpha = compression == kBiAlphaBitfields;
    // A 40-byte header is followed by its masks; the longer headers hold them.
    std::uint64_t masksAt = kV2Header - 12;
    // Either way the masks start at byte 40 (52 - 12 = 40). After the short header they also push
    // the pixels back, by 12 bytes or by 16 with alpha.
    if (headerSize == kInfoHeader) {
      masksAt = offset;
      offset += withAlpha ? 16 : 12;
      if (packed.size() < offset) return Failure{"the bitmap ends inside its colour masks"};
    }
    layout.redMask = u32(packed, masksAt);
    layout.greenMask = u32(packed, masksAt + 4);
    layout.blueMask = u32(packed, masksAt + 8);
    if (withAlpha || headerSize >= kV3Header) layout.alphaMask = u32(packed, masksAt + 12);
    // Only alpha may be zero, since decodeDib runs the three colour channels without asking
    // empty().
    if (layout.redMask == 0 || layout.greenMask == 0 || layout.blueMask == 0)
      return Failure{"the bitmap's colour masks are empty"};
  } else {
    return Failure{"unsupported bitmap compression " + std::to_string(compression)};
  }
  // A picture of 24 or 32 bits may carry a colour table all the same (a hint
  // for palette displays); the pixels follow it.
  offset += static_cast<std::uint64_t>(coloursUsed) * 4;
  // The sum is kept in 64 bits, so even 0xFFFFFFFF colours cannot wrap it. Passing this check also
  // keeps packed.size() - offset below from going under zero.
  if (offset > packed.size()) return Failure{"the bitmap ends inside its colour table"};

  layout.pixelOffset = offset;
  // Rows are padded to 4 bytes: 3 pixels of 24 bits are 72 bits, (72 + 31) / 32 * 4 = 12 bytes, 3
  // of them padding. The width is at least 1, so the stride is never 0 and can divide.
  layout.rowStride = (static_cast<std::uint64_t>(layout.width) * bits + 31) / 32 * 4;
  // Compared by division: the product of a hostile header's width and height
  // may not fit 64 bits.
  if ((packed.size() - offset) / layout.rowStride < layout.height)
    return Failure{"the bitmap holds fewer rows than its header says (" +
                   std::to_string(layout.width) + "×" + std::to_string(layout.height) + ")"};
  return layout;
}

Outcome<RgbaImage> decodeDib(std::string_view packed) {
  auto read = readDibLayout(packed);
  if (!read) return Failure{read.error()};
  const DibLayout& layout = *read;

  RgbaImage image;
  image.width = layout.width;
  image.height = layout.height;
  // Within the input's size: every pixel was found stored above.
  image.pixels.resize(static_cast<std::size_t>(layout.width) * layout.height * 4);

  const std::size_t bytesPerPixel = layout.bitsPerPixel / 8;
  // y counts from the top of the picture: in a bottom-up bitmap of 3 rows, y = 0 reads stored row
  // 2.
  auto storedRow = [&](std::uint32_t y) {
    const std::uint32_t stored = layout.topDown ? y : layout.height - 1 - y;
    return packed.data() + layout.pixelOffset + stored * layout.rowStride;
  };

  if (layout.bitsPerPixel == 24) {
    for (std::uint32_t y = 0; y < layout.height; ++y) {
      const auto* in = reinterpret_cast<const unsigned char*>(storedRow(y));
      std::uint8_t* out = image.pixels.data() + static_cast<std::size_t>(y) * layout.width * 4;
      for (std::uint32_t x = 0; x < layout.width; ++x, in += bytesPerPixel, out += 4) {
        out[0] = in[2];
        out[1] = in[1];
        out[2] = in[0];
        out[3] = 255;
      }
    }
    return image;
  }

  const Channel red(layout.redMask), green(layout.greenMask), blue(layout.blueMask);
  Channel alpha(layout.alphaMask);
  // One pixel with alpha is enough to keep the channel, so the scan stops at the first one found.
  if (!alpha.empty()) {
    bool anyAlpha = false;
    for (std::uint32_t y = 0; y < layout.height && !anyAlpha; ++y) {
      const char* in = storedRow(y);
      for (std::uint32_t x = 0; x < layout.width && !anyAlpha; ++x)
        anyAlpha = (u32(std::string_view(in + std::size_t{x} * 4, 4), 0) & layout.alphaMask) != 0;
    }
    if (!anyAlpha) alpha = Channel(0);
  }
  for (std::uint32_t y = 0; y < layout.height; ++y) {
    const std::string_view row(storedRow(y), static_cast<std::size_t>(layout.width) * 4);
    std::uint8_t* out = image.pixels.data() + static_cast<std::size_t>(y) * layout.width * 4;
    for (std::uint32_t x = 0; x < layout.width; ++x, out += 4) {
      const std::uint32_t pixel = u32(row, std::size_t{x} * 4);
      out[0] = red(pixel);
      out[1] = green(pixel);
      out[2] = blue(pixel);
      out[3] = alpha.empty() ? 255 : alpha(pixel);
    }
  }
  return image;
}

}  // namespace kp
