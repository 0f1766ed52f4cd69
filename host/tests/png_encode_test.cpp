/*
 * Checks encodePng by decoding its output with a separate small reader and comparing pixels,
 * rather than comparing bytes with a stored file. This leaves the encoder free to choose row
 * filters and chunk sizes. Further tests bound the size of a flat picture and check that pixel
 * buffers not matching the stated size are refused.
 */
#include "png_encode.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "picture_size.h"

namespace kp {
namespace {

using namespace std::string_literals;

// A PNG reader written from the format's description, independent of the
// writer: checks the signature, every chunk's CRC, the header fields, and
// undoes the five row filters.
struct ReadPng {
  std::uint32_t width = 0, height = 0;
  std::vector<std::uint8_t> rgba;
  int idatChunks = 0;
  // Empty when all checks passed. Test it before the other fields, since readPng returns at the
  // first problem and leaves them partly filled.
  std::string error;
};

std::uint32_t be32(const std::string& s, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v = v << 8 | static_cast<unsigned char>(s[at + i]);
  return v;
}

ReadPng readPng(const std::string& png) {
  ReadPng out;
  // The comma expression sets the error and then returns out, all in one statement.
  if (png.substr(0, 8) != "\x89PNG\r\n\x1A\n"s) return out.error = "signature", out;
  std::size_t at = 8;
  std::string idat;
  bool ended = false;
  bool first = true;
  // Twelve bytes is the smallest chunk: length, type and CRC at four bytes each, with no data.
  while (at + 12 <= png.size() && !ended) {
    const std::uint32_t length = be32(png, at);
    if (at + 12 + length > png.size()) return out.error = "chunk past the end", out;
    const std::string type = png.substr(at + 4, 4);
    const std::string data = png.substr(at + 8, length);
    // The CRC covers the type and the data but not the length field, hence the start at + 4 and
    // the size 4 + length.
    const uLong crc =
        crc32(crc32(0, Z_NULL, 0), reinterpret_cast<const Bytef*>(png.data() + at + 4), 4 + length);
    if (crc != be32(png, at + 8 + length)) return out.error = "CRC of " + type, out;
    if (first && type != "IHDR") return out.error = "IHDR not first", out;
    first = false;
    if (type == "IHDR") {
      out.width = be32(data, 0);
      out.height = be32(data, 4);
      // Bit depth 8, colour type 6 (RGBA), then zero for compression, filter method and no
      // interlacing.
      if (data.substr(8) != "\x08\x06\0\0\0"s) return out.error = "not 8-bit RGBA", out;
    } else if (type == "IDAT") {
      // The IDAT chunks together form one zlib stream and may be split anywhere, so they are
      // joined before inflating.
      idat += data;
      ++out.idatChunks;
    } else if (type == "IEND") {
      ended = true;
    }
    at += 12 + length;
  }
  if (!ended || at != png.size()) return out.error = "IEND not last", out;

  const std::size_t stride = std::size_t{out.width} * 4;
  // Each row is preceded by one filter byte. A single pixel gives 5 bytes: the filter and four
  // channels.
  std::vector<std::uint8_t> raw((stride + 1) * out.height);
  uLongf rawSize = raw.size();
  // A stream that is too long makes uncompress fail, and one that is too short shows up in
  // rawSize, so the size must match exactly.
  if (uncompress(raw.data(), &rawSize, reinterpret_cast<const Bytef*>(idat.data()), idat.size()) !=
          Z_OK ||
      rawSize != raw.size())
    return out.error = "inflate", out;
  out.rgba.resize(stride * out.height);
  for (std::size_t y = 0; y < out.height; ++y) {
    const std::uint8_t filter = raw[y * (stride + 1)];
    const std::uint8_t* in = &raw[y * (stride + 1) + 1];
    std::uint8_t* row = &out.rgba[y * stride];
    const std::uint8_t* up = y ? row - stride : nullptr;
    for (std::size_t i = 0; i < stride; ++i) {
      // a is the same channel of the pixel to the left, b the one above and c the one above left;
      // neighbours outside the picture count as 0. They are taken from rows already restored, not
      // from the filtered input, so rows and bytes must be processed in order.
      const int a = i >= 4 ? row[i - 4] : 0, b = up ? up[i] : 0, c = up && i >= 4 ? up[i - 4] : 0;
      int predicted = 0;
      switch (filter) {
        case 0:
          predicted = 0;
          break;
        case 1:
          predicted = a;
          break;
        case 2:
          predicted = b;
          break;
        case 3:
          // The sum is formed as an int, so 255 + 255 gives 255 and does not wrap.
          predicted = (a + b) / 2;
          break;
        case 4: {
          // The Paeth filter picks the neighbour closest to a + b - c, with ties going to a, then
          // b. For a = 10, b = 20, c = 12, p is 18 and the distances are 8, 2 and 6, so b is
          // chosen.
          const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
          predicted = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
          break;
        }
        default:
          return out.error = "filter " + std::to_string(filter), out;
      }
      // The addition is modulo 256: 250 with a prediction of 10 gives 4.
      row[i] = static_cast<std::uint8_t>(in[i] + predicted);
    }
  }
  return out;
}

// Calls pixel row by row from the top left, which is the order of the pixel buffer. The noise
// cases draw from rng in that order, so the fixed seed repeats the same pictures.
RgbaImage picture(std::uint32_t w, std::uint32_t h, auto&& pixel) {
  RgbaImage image{w, h, {}};
  for (std::uint32_t y = 0; y < h; ++y)
    for (std::uint32_t x = 0; x < w; ++x) {
      const auto p = pixel(x, y);
      image.pixels.insert(image.pixels.end(), p.begin(), p.end());
    }
  return image;
}

using Px = std::array<std::uint8_t, 4>;

TEST(PngEncode, ReadsBackAsTheSamePixels) {
  std::mt19937 rng(7);
  struct Case {
    const char* what;
    RgbaImage image;
  } cases[] = {
      {"one pixel", picture(1, 1,
                            [](auto, auto) {
                              return Px{1, 2, 3, 4};
                            })},
      {"a gradient (smooth rows suit the predicting filters)",
       picture(97, 61,
               [](auto x, auto y) {
                 return Px{std::uint8_t(x * 2), std::uint8_t(y * 3), std::uint8_t(x + y),
                           std::uint8_t(255 - x)};
               })},
      {"noise", picture(33, 17,
                        [&](auto, auto) {
                          return Px{std::uint8_t(rng()), std::uint8_t(rng()), std::uint8_t(rng()),
                                    std::uint8_t(rng())};
                        })},
      {"a screenshot-like picture: flat areas, text-like edges, transparency",
       picture(
           640, 40,
           [](auto x, auto y) {
             const bool ink = (x / 3 + y / 5) % 7 == 0;
             // Odd columns of the background are fully transparent yet keep the colour 250, so the
             // encoder must preserve colour values even where alpha is 0.
             return ink ? Px{20, 20, 20, 255} : Px{250, 250, 250, std::uint8_t(x % 2 ? 0 : 255)};
           })},
      {"one column", picture(1, 300,
                             [](auto, auto y) {
                               return Px{std::uint8_t(y), 0, 0, 255};
                             })},
      {"noise over several IDAT chunks",
       picture(700, 500,
               [&](auto, auto) {
                 return Px{std::uint8_t(rng()), std::uint8_t(rng()), std::uint8_t(rng()), 255};
               })},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto png = encodePng(c.image);
    ASSERT_TRUE(png) << png.error();
    const ReadPng back = readPng(*png);
    ASSERT_EQ(back.error, "");
    EXPECT_EQ(back.width, c.image.width);
    EXPECT_EQ(back.height, c.image.height);
    EXPECT_TRUE(back.rgba == c.image.pixels);
    // The size the clipboard reader reads from a PNG header agrees.
    auto size = pngPictureSize(*png);
    ASSERT_TRUE(size);
    EXPECT_EQ(size->width, c.image.width);
    EXPECT_EQ(size->height, c.image.height);
    // Only the 700 × 500 noise picture, with 1,400,000 bytes, passes this limit. Its three random
    // channels leave too much data for the expected single chunk.
    if (c.image.pixels.size() > 1'200'000) {
      EXPECT_GE(back.idatChunks, 2);
    }
  }
}

TEST(PngEncode, FlatPicturesCompress) {
  // A 1920 × 1080 screenshot of one colour: 8 MB of pixels.
  const auto flat = picture(1920, 1080, [](auto, auto) { return Px{30, 144, 255, 255}; });
  auto png = encodePng(flat);
  ASSERT_TRUE(png) << png.error();
  // The pixels take 8,294,400 bytes, so this asks for a reduction of more than 126 times.
  EXPECT_LT(png->size(), 64u * 1024);
  EXPECT_EQ(readPng(*png).error, "");
}

TEST(PngEncode, RefusesPicturesWhosePixelsDoNotMatchTheirSize) {
  // A 2 × 2 picture needs exactly 16 bytes, so 15 and 17 miss by one on either side. The empty
  // pictures are refused even though their buffers match their size of zero.
  const RgbaImage cases[] = {
      {0, 0, {}},
      {0, 5, {}},
      {5, 0, {}},
      {2, 2, std::vector<std::uint8_t>(15)},
      {2, 2, std::vector<std::uint8_t>(17)},
      {2, 2, std::vector<std::uint8_t>(8)},
      {0x80000000u, 1, std::vector<std::uint8_t>(4)},
  };
  for (const auto& image : cases)
    EXPECT_FALSE(encodePng(image))
        << image.width << "×" << image.height << " with " << image.pixels.size() << " bytes";
}

}  // namespace
}  // namespace kp
