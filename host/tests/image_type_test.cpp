/*
 * Checks how a picture's type is told from its bytes, failing that from its MIME type, and in the
 * end by falling back to "png"; a last table maps file names to MIME types. The tests share
 * nothing but two constant samples, so they can run in any order.
 */
#include "image_type.h"

#include <gtest/gtest.h>

namespace kp {
namespace {

using namespace std::string_literals;

// The `s` suffix keeps the zero bytes; a plain literal turned into a string would end at the first
// one.
const std::string kPng = "\x89PNG\r\n\x1A\n\0\0\0\rIHDR"s;
const std::string kJpeg = "\xFF\xD8\xFF\xE0\0\x10JFIF"s;

TEST(ImageType, SignaturesWinOverTheMimeType) {
  struct Case {
    std::string bytes;
    const char* type;
  } cases[] = {
      {"RIFF\x10\0\0\0WEBPVP8 "s, "webp"},
      {kPng, "png"},
      {kJpeg, "jpg"},
      {"GIF87a..", "gif"},
      {"GIF89a..", "gif"},
      {"BM\x36\0", "bmp"},
      {"\0\0\0\x1C"
       "ftypavif"s,
       "avif"},
      {"\0\0\0\x1C"
       "ftypavis"s,
       "avif"},
      {"MM\0\x2A\0\0"s, "tiff"},
      {"II\x2A\0\0\0"s, "tiff"},
      {"\0\0\x01\0\x01\0"s, "ico"},
      {"<?xml version=\"1.0\"?>\n<!-- drawn by hand -->\n<SVG "
       "xmlns=\"http://www.w3.org/2000/svg\">",
       "svg"},
  };
  for (const auto& c : cases) {
    // "none" takes the place of a missing type, so a miss fails the check instead of reading an
    // empty optional.
    EXPECT_EQ(imageTypeFromSignature(c.bytes).value_or("none"), c.type) << c.bytes;
    // The MIME type given is wrong for all rows but the GIF ones, so the bytes must decide.
    EXPECT_EQ(imageTypeFromBytes(c.bytes, "image/gif"), c.type) << c.bytes;
  }
  // Too short to hold a signature, or a RIFF file that is not WebP.
  for (std::string bytes : {""s, "\x89PNG"s, "\xFF\xD8"s, "RIFF\0\0\0\0WAVE"s, "GIF8"s})
    EXPECT_FALSE(imageTypeFromSignature(bytes)) << bytes;
}

TEST(ImageType, SvgOnlyWithinTheFirst2048Bytes) {
  // 21 bytes of declaration, 4 of "<!--", 2000 of filler and 3 of "-->" make 2028, so "<svg" still
  // fits into the 2048. With 2030 of filler it starts at 2058, out of reach, and the MIME type
  // decides.
  const std::string preamble = "<?xml version=\"1.0\"?><!--" + std::string(2000, 'x') + "-->";
  EXPECT_EQ(imageTypeFromBytes(preamble + "<svg/>", "image/svg+xml"),
            "svg");  // "<svg" ends at 2032
  const std::string longer = "<?xml version=\"1.0\"?><!--" + std::string(2030, 'x') + "-->";
  EXPECT_EQ(imageTypeFromBytes(longer + "<svg/>", "image/svg+xml"), "svg");  // by the MIME type
  EXPECT_EQ(imageTypeFromBytes(longer + "<svg/>", "text/xml"), "png");
  // Ill-formed UTF-8 before the element does not hide it.
  EXPECT_EQ(imageTypeFromBytes("\xC3\xFF\xE2<svg>", ""), "svg");
}

// "image/jpeg2" must not pass as JPEG by its start; like the other unknown types here it gives
// "png".
TEST(ImageType, MimeFallbackComparesWholeIgnoringCase) {
  struct Case {
    const char* mime;
    const char* type;
  } cases[] = {
      {"image/jpeg", "jpg"},
      {"IMAGE/JPEG", "jpg"},
      {"image/jpg", "jpg"},
      {"image/pjpeg", "jpg"},
      {"image/jfif", "jpg"},
      {"image/png", "png"},
      {"image/apng", "png"},
      {"image/gif", "gif"},
      {"image/webp", "webp"},
      {"image/bmp", "bmp"},
      {"image/tiff", "tiff"},
      {"image/tif", "tiff"},
      {"image/avif", "avif"},
      {"image/x-icon", "ico"},
      {"image/vnd.microsoft.icon", "ico"},
      {"image/svg+xml", "svg"},
      {"image/jpeg2", "png"},
      {"text/html", "png"},
      {"", "png"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(imageTypeFromBytes("not a picture", c.mime), c.type) << c.mime;
}

// image/png is the fallback, for a name without an extension as for "a.avif".
TEST(ImageType, MimeOfLocalFilesByExtension) {
  struct Case {
    const char* name;
    const char* mime;
  } cases[] = {
      {"a.jpg", "image/jpeg"},    {"a.JPEG", "image/jpeg"},  {"a.PNG", "image/png"},
      {"a.gif", "image/gif"},     {"a.webp", "image/webp"},  {"a.bmp", "image/bmp"},
      {"a.svg", "image/svg+xml"}, {"a.ico", "image/x-icon"}, {"a.tif", "image/tiff"},
      {"a.tiff", "image/tiff"},   {"a.avif", "image/png"},   {"README", "image/png"},
  };
  for (const auto& c : cases) EXPECT_EQ(imageMimeFromName(c.name), c.mime) << c.name;
}

}  // namespace
}  // namespace kp
