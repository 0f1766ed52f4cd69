/*
 * Checks that picture sizes are read from the leading bytes of JPEG and PNG data without decoding
 * any pixels. The JPEG cases are assembled from small segment builders, so each one can be cut
 * short or damaged at a chosen place; the PNG cases vary one fixed header.
 */
#include "picture_size.h"

#include <gtest/gtest.h>

#include <string>

namespace kp {
namespace {

using namespace std::string_literals;

// The length field is big-endian and counts its own two bytes but not the marker. The 14-byte body
// of kApp0 therefore gets length 16, written as 00 10.
std::string segment(char marker, const std::string& body) {
  const std::size_t length = body.size() + 2;
  return "\xFF"s + marker + static_cast<char>(length >> 8) + static_cast<char>(length & 0xFF) +
         body;
}

// A frame header: precision, height, width, one component.
std::string frame(char marker, int width, int height) {
  // Height goes before width in the data, the reverse of the parameters. The casts keep the low
  // byte, so 640 (0x0280) becomes 02 80.
  return segment(marker, "\x08"s + static_cast<char>(height >> 8) + static_cast<char>(height) +
                             static_cast<char>(width >> 8) + static_cast<char>(width) +
                             "\x01\x01\x11\x00"s);
}

// The s suffix keeps zero bytes inside a literal; a plain C string would end at the first one.
const std::string kSoi = "\xFF\xD8"s;
const std::string kApp0 = segment('\xE0', "JFIF\0\x01\x01\0\0\x01\0\x01\0\0"s);

TEST(PictureSize, JpegSizeComesFromTheFirstFrameHeader) {
  // The Exif segment has length 60008 (0xEA68), whose high byte goes wrong if read as a signed
  // char. The cut at 7 bytes ends right after the precision, before the height.
  struct Case {
    const char* what;
    std::string bytes;
    std::optional<std::pair<int, int>> size;
  } cases[] = {
      {"baseline", kSoi + kApp0 + frame('\xC0', 640, 480) + "\xFF\xDA"s, {{640, 480}}},
      {"progressive", kSoi + kApp0 + frame('\xC2', 65535, 1) + "\xFF\xDA"s, {{65535, 1}}},
      {"after a large Exif segment and fill bytes",
       kSoi + segment('\xE1', "Exif\0\0"s + std::string(60000, 'x')) + "\xFF\xFF\xFF"s +
           frame('\xC1', 3, 70000 & 0xFFFF),
       {{3, 70000 & 0xFFFF}}},
      {"a Huffman table (C4) is not a frame",
       kSoi + segment('\xC4', std::string(20, '\0')) + frame('\xC0', 7, 9),
       {{7, 9}}},
      {"scan data before any frame", kSoi + kApp0 + "\xFF\xDA\0\x02"s + frame('\xC0', 1, 1),
       std::nullopt},
      {"cut inside the frame header", (kSoi + frame('\xC0', 640, 480)).substr(0, 7), std::nullopt},
      {"cut inside a segment's length", kSoi + "\xFF\xE0\x00"s, std::nullopt},
      {"a segment length below two", kSoi + "\xFF\xE0\x00\x01"s + frame('\xC0', 1, 1),
       std::nullopt},
      {"a segment running past the end", kSoi + "\xFF\xE0\xFF\xFF"s, std::nullopt},
      {"garbage where a marker belongs", kSoi + "\x00\x00"s + frame('\xC0', 1, 1), std::nullopt},
      {"no start of image", kApp0 + frame('\xC0', 1, 1), std::nullopt},
      {"nothing", "", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto size = jpegPictureSize(c.bytes);
    ASSERT_EQ(size.has_value(), c.size.has_value());
    if (size) {
      EXPECT_EQ(static_cast<int>(size->width), c.size->first);
      EXPECT_EQ(static_cast<int>(size->height), c.size->second);
    }
  }
}

TEST(PictureSize, PngSizeComesFromItsHeader) {
  // The height has its top bit set, so it only reads correctly as an unsigned number. The header
  // is exactly 24 bytes, and the cut to 23 below loses the last byte of the height.
  const std::string ihdr = "\x89PNG\r\n\x1A\n\0\0\0\x0DIHDR\x00\x01\x00\x00\x80\x00\x00\x01"s;
  auto size = pngPictureSize(ihdr);
  ASSERT_TRUE(size);
  EXPECT_EQ(size->width, 65536u);
  EXPECT_EQ(size->height, 0x80000001u);
  EXPECT_FALSE(pngPictureSize(ihdr.substr(0, 23)));
  EXPECT_FALSE(pngPictureSize("\x89PNG\r\n\x1A\n\0\0\0\x0DIHDX\0\0\0\1\0\0\0\1"s));
  EXPECT_FALSE(pngPictureSize("GIF89a" + ihdr));
}

}  // namespace
}  // namespace kp
