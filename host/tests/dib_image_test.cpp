#include "dib_image.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace kp {
namespace {

using namespace std::string_literals;

struct Rgba {
  std::uint8_t r, g, b, a;
  bool operator==(const Rgba&) const = default;
};

// The picture every well-formed case encodes: 3 × 2 pixels, so that a 24-bit
// row (9 bytes) needs padding to 12.
const std::vector<Rgba> kPicture = {
    {255, 0, 0, 255},   {0, 255, 0, 128}, {0, 0, 255, 0},  // top row
    {255, 255, 255, 1}, {0, 0, 0, 255},   {10, 20, 30, 200},
};
constexpr std::int32_t kWidth = 3;
constexpr std::int32_t kHeight = 2;

void putU16(std::string& out, std::uint16_t v) {
  out.push_back(static_cast<char>(v));
  out.push_back(static_cast<char>(v >> 8));
}
void putU32(std::string& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(v >> (8 * i)));
}

// A header of `size` bytes (40, 52, 56, 108 or 124) with the fields the
// decoder reads; `inHeaderMasks` go at offset 40 of the longer headers.
std::string header(std::uint32_t size, std::int32_t width, std::int32_t height, std::uint16_t bits,
                   std::uint32_t compression, std::uint32_t coloursUsed = 0,
                   std::vector<std::uint32_t> inHeaderMasks = {}) {
  std::string h;
  putU32(h, size);
  putU32(h, static_cast<std::uint32_t>(width));
  putU32(h, static_cast<std::uint32_t>(height));
  putU16(h, 1);
  putU16(h, bits);
  putU32(h, compression);
  putU32(h, 0);  // size of the pixels: 0 is allowed for uncompressed pictures
  putU32(h, 2835);
  putU32(h, 2835);
  putU32(h, coloursUsed);
  putU32(h, 0);
  for (auto m : inHeaderMasks) putU32(h, m);
  h.resize(size, '\0');
  return h;
}

// Packs one pixel into 32 bits by the masks (each 8 bits wide or less).
std::uint32_t pack(const Rgba& p, std::uint32_t rm, std::uint32_t gm, std::uint32_t bm,
                   std::uint32_t am) {
  auto put = [](std::uint8_t value, std::uint32_t mask) -> std::uint32_t {
    if (mask == 0) return 0;
    int shift = 0;
    while (!((mask >> shift) & 1)) ++shift;
    int bits = 0;
    while ((mask >> (shift + bits)) & 1) ++bits;
    const std::uint32_t scaled =
        bits >= 8 ? std::uint32_t{value} << (bits - 8) : (value * ((1u << bits) - 1) + 127) / 255;
    return (scaled << shift) & mask;
  };
  return put(p.r, rm) | put(p.g, gm) | put(p.b, bm) | put(p.a, am);
}

// The rows of kPicture, bottom-up unless `topDown`.
std::string rows24(bool topDown) {
  std::string out;
  for (int i = 0; i < kHeight; ++i) {
    const int y = topDown ? i : kHeight - 1 - i;
    for (int x = 0; x < kWidth; ++x) {
      const Rgba& p = kPicture[y * kWidth + x];
      out += {static_cast<char>(p.b), static_cast<char>(p.g), static_cast<char>(p.r)};
    }
    out += "\0\0\0"s;  // 9 bytes padded to 12
  }
  return out;
}

std::string rows32(bool topDown, std::uint32_t rm, std::uint32_t gm, std::uint32_t bm,
                   std::uint32_t am) {
  std::string out;
  for (int i = 0; i < kHeight; ++i) {
    const int y = topDown ? i : kHeight - 1 - i;
    for (int x = 0; x < kWidth; ++x) putU32(out, pack(kPicture[y * kWidth + x], rm, gm, bm, am));
  }
  return out;
}

std::vector<Rgba> pixelsOf(const RgbaImage& image) {
  std::vector<Rgba> out;
  for (std::size_t i = 0; i + 3 < image.pixels.size(); i += 4)
    out.push_back({image.pixels[i], image.pixels[i + 1], image.pixels[i + 2], image.pixels[i + 3]});
  return out;
}

std::vector<Rgba> opaque(std::vector<Rgba> pixels) {
  for (auto& p : pixels) p.a = 255;
  return pixels;
}

constexpr std::uint32_t R = 0x00FF0000, G = 0x0000FF00, B = 0x000000FF, A = 0xFF000000;

TEST(DibImage, DecodesTheLayoutsProgramsPutOnTheClipboard) {
  struct Case {
    const char* what;
    std::string dib;
    std::vector<Rgba> expected;
  };
  const std::string masksRgb = [] {
    std::string m;
    for (auto v : {R, G, B}) putU32(m, v);
    return m;
  }();
  const Case cases[] = {
      {"24 bits, bottom-up", header(40, kWidth, kHeight, 24, 0) + rows24(false), opaque(kPicture)},
      {"24 bits, top-down", header(40, kWidth, -kHeight, 24, 0) + rows24(true), opaque(kPicture)},
      {"24 bits after a colour table of two entries",
       header(40, kWidth, kHeight, 24, 0, 2) + "\1\2\3\0\4\5\6\0"s + rows24(false),
       opaque(kPicture)},
      {"32 bits BI_RGB, the fourth byte unused (all zero): opaque",
       header(40, kWidth, kHeight, 32, 0) + rows32(false, R, G, B, 0), opaque(kPicture)},
      {"32 bits BI_RGB with alpha in the fourth byte",
       header(40, kWidth, kHeight, 32, 0) + rows32(false, R, G, B, A), kPicture},
      {"32 bits BI_RGB, top-down, alpha",
       header(40, kWidth, -kHeight, 32, 0) + rows32(true, R, G, B, A), kPicture},
      {"BI_BITFIELDS, masks after a 40-byte header, no alpha mask",
       header(40, kWidth, kHeight, 32, 3) + masksRgb + rows32(false, R, G, B, A), opaque(kPicture)},
      {"BI_BITFIELDS in RGBX order",
       [] {
         std::string m;
         for (auto v : {0x000000FFu, 0x0000FF00u, 0x00FF0000u}) putU32(m, v);
         return header(40, kWidth, kHeight, 32, 3) + m +
                rows32(false, 0x000000FF, 0x0000FF00, 0x00FF0000, 0);
       }(),
       opaque(kPicture)},
      {"BI_ALPHABITFIELDS, four masks after a 40-byte header",
       [] {
         std::string m;
         for (auto v : {R, G, B, A}) putU32(m, v);
         return header(40, kWidth, kHeight, 32, 6) + m + rows32(false, R, G, B, A);
       }(),
       kPicture},
      {"V5 header, BI_BITFIELDS with an alpha mask",
       header(124, kWidth, kHeight, 32, 3, 0, {R, G, B, A}) + rows32(false, R, G, B, A), kPicture},
      {"V5 header, BI_BITFIELDS, alpha mask but zero alpha throughout: opaque",
       header(124, kWidth, kHeight, 32, 3, 0, {R, G, B, A}) + rows32(false, R, G, B, 0),
       opaque(kPicture)},
      {"V5 header, BI_RGB, top-down with alpha",
       header(124, kWidth, -kHeight, 32, 0, 0, {R, G, B, A}) + rows32(true, R, G, B, A), kPicture},
      {"V4 header, BI_BITFIELDS",
       header(108, kWidth, kHeight, 32, 3, 0, {R, G, B, A}) + rows32(false, R, G, B, A), kPicture},
      {"V3 header (masks and alpha mask inside)",
       header(56, kWidth, kHeight, 32, 3, 0, {R, G, B, A}) + rows32(false, R, G, B, A), kPicture},
      {"V2 header (colour masks inside, no alpha mask)",
       header(52, kWidth, kHeight, 32, 3, 0, {R, G, B}) + rows32(false, R, G, B, A),
       opaque(kPicture)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto decoded = decodeDib(c.dib);
    ASSERT_TRUE(decoded) << decoded.error();
    EXPECT_EQ(decoded->width, 3u);
    EXPECT_EQ(decoded->height, 2u);
    EXPECT_EQ(pixelsOf(*decoded), c.expected);
  }
}

TEST(DibImage, ScalesNarrowChannelsToEightBits) {
  // 10 bits per colour and 2 of alpha (the 2:10:10:10 layout of HDR screens),
  // and 5:6:5 masks inside a 32-bit pixel.
  struct Case {
    std::uint32_t r, g, b, a;
  } cases[] = {{0x3FF00000, 0x000FFC00, 0x000003FF, 0xC0000000}, {0xF800, 0x07E0, 0x001F, 0}};
  for (const auto& c : cases) {
    std::string dib = header(124, 2, 1, 32, 3, 0, {c.r, c.g, c.b, c.a});
    putU32(dib, c.r | c.a);  // full red, full alpha
    putU32(dib, c.b);        // full blue, zero alpha
    auto decoded = decodeDib(dib);
    ASSERT_TRUE(decoded) << decoded.error();
    // Without an alpha mask both pixels are opaque.
    const std::uint8_t secondAlpha = c.a ? 0 : 255;
    EXPECT_EQ(pixelsOf(*decoded), (std::vector<Rgba>{{255, 0, 0, 255}, {0, 0, 255, secondAlpha}}))
        << std::hex << c.r;
  }
  // A middle value of a 5-bit channel lands in the middle of the 8-bit range.
  std::string dib = header(40, 1, 1, 32, 3);
  for (auto v : {0xF800u, 0x07E0u, 0x001Fu}) putU32(dib, v);
  putU32(dib, 0x10 << 11);
  auto decoded = decodeDib(dib);
  ASSERT_TRUE(decoded) << decoded.error();
  EXPECT_EQ(decoded->pixels[0], 132);  // 16 / 31 of 255
}

TEST(DibImage, RefusesMalformedAndUnsupportedHeaders) {
  const std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  const std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
  const std::string rows = rows24(false);
  struct Case {
    const char* what;
    std::string dib;
    const char* error;  // a part of the error text
  } cases[] = {
      {"no bytes", "", "shorter than its header"},
      {"three bytes", "\x28\0\0"s, "shorter than its header"},
      {"the old 12-byte core header", "\x0C\0\0\0\3\0\2\0\1\0\x18\0"s + rows, "header of 12 bytes"},
      {"a header size no version has", header(41, kWidth, kHeight, 24, 0) + rows,
       "header of 41 bytes"},
      {"a header size of 4 GiB", "\xFF\xFF\xFF\xFF"s + std::string(60, '\0'),
       "header of 4294967295 bytes"},
      {"a header cut short", header(40, kWidth, kHeight, 24, 0).substr(0, 30),
       "shorter than its header"},
      {"a V5 header cut short", header(124, kWidth, kHeight, 32, 0).substr(0, 100),
       "shorter than its header"},
      {"negative width", header(40, -3, kHeight, 24, 0) + rows, "width -3"},
      {"zero width", header(40, 0, kHeight, 24, 0) + rows, "width 0"},
      {"zero height", header(40, kWidth, 0, 24, 0) + rows, "height 0"},
      {"the most negative height", header(40, kWidth, kMin, 24, 0) + rows, "height"},
      {"8 bits per pixel", header(40, kWidth, kHeight, 8, 0, 2) + std::string(8 + 8, '\0'),
       "8 bits per pixel"},
      {"16 bits per pixel", header(40, kWidth, kHeight, 16, 0) + std::string(16, '\0'),
       "16 bits per pixel"},
      {"0 bits per pixel", header(40, kWidth, kHeight, 0, 0) + rows, "0 bits per pixel"},
      {"run-length encoding", header(40, kWidth, kHeight, 24, 1) + rows, "compression 1"},
      {"a JPEG inside", header(40, kWidth, kHeight, 24, 4) + rows, "compression 4"},
      {"colour masks on 24 bits", header(40, kWidth, kHeight, 24, 3) + rows, "24 bits"},
      {"masks missing after the header", header(40, kWidth, kHeight, 32, 3) + "\0\0\xFF\0"s,
       "inside its colour masks"},
      {"empty masks", header(124, kWidth, kHeight, 32, 3, 0, {0, G, B, A}) + std::string(24, '\0'),
       "masks are empty"},
      {"a colour table of 4 billion entries", header(40, kWidth, kHeight, 24, 0, 0xFFFFFFFF) + rows,
       "colour table"},
      {"a row short", header(40, kWidth, kHeight, 24, 0) + rows.substr(0, rows.size() - 1),
       "fewer rows"},
      {"a picture of 2^31 × 2^31 pixels in 64 bytes",
       header(40, kMax, kMax, 32, 0) + std::string(64, '\0'), "fewer rows"},
      {"a top-down picture of 2^31 rows of one pixel",
       header(40, 1, -kMax, 24, 0) + std::string(64, '\0'), "fewer rows"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto decoded = decodeDib(c.dib);
    ASSERT_FALSE(decoded);
    EXPECT_NE(decoded.error().find(c.error), std::string::npos) << decoded.error();
  }
}

TEST(DibImage, LayoutNamesTheSizeBeforeAnythingIsDecoded) {
  // The clipboard reader refuses a picture too large to decode by this size.
  const std::string dib = header(40, 600, -2, 32, 0) + std::string(600 * 2 * 4, '\0');
  auto layout = readDibLayout(dib);
  ASSERT_TRUE(layout) << layout.error();
  EXPECT_EQ(layout->width, 600u);
  EXPECT_EQ(layout->height, 2u);
  EXPECT_TRUE(layout->topDown);
  EXPECT_EQ(layout->rowStride, 2400u);
  EXPECT_EQ(layout->pixelOffset, 40u);
  // Trailing bytes beyond the last row are allowed (some programs round up).
  EXPECT_TRUE(decodeDib(dib + "xyz"));
}

}  // namespace
}  // namespace kp
