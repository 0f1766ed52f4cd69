/*
 * Names an image's type from its leading bytes, and a MIME type from a file name's extension. The
 * bytes outrank the declared MIME type, which is consulted only when no signature fits; PNG is the
 * last resort in both directions. The functions keep no state, and the tables are searched in
 * order.
 */
#include "image_type.h"

#include <utility>

#include "names.h"

namespace kp {
namespace {

bool at(std::string_view bytes, std::size_t offset, std::string_view signature) {
  // The size test comes first: substr throws when the offset lies beyond the end, so short input
  // simply does not match.
  return bytes.size() >= offset + signature.size() &&
         bytes.substr(offset, signature.size()) == signature;
}

using namespace std::string_view_literals;

// Only ASCII bytes can form "<svg", and decoding as UTF-8 with replacement never
// swallows an ASCII byte, so a case-insensitive byte search gives the same
// answer as searching the decoded, lower-cased text.
bool looksLikeSvg(std::string_view bytes) {
  // "<svg" must lie wholly inside the window: a tag starting at byte 2044 is found, one at 2045 is
  // not.
  constexpr std::size_t kWindow = 2048;
  return asciiLower(bytes.substr(0, kWindow)).find("<svg") != std::string::npos;
}

}  // namespace

std::optional<std::string> imageTypeFromSignature(std::string_view bytes) {
  // RIFF is a container for other formats too, so the form name after the four size bytes decides.
  if (at(bytes, 0, "RIFF") && at(bytes, 8, "WEBP")) return "webp";
  if (at(bytes, 0, "\x89PNG\r\n\x1A\n"sv)) return "png";
  if (at(bytes, 0, "\xFF\xD8\xFF"sv)) return "jpg";
  if (at(bytes, 0, "GIF87a") || at(bytes, 0, "GIF89a")) return "gif";
  if (at(bytes, 0, "BM")) return "bmp";
  if (at(bytes, 4, "ftyp") && (at(bytes, 8, "avif") || at(bytes, 8, "avis"))) return "avif";
  if (at(bytes, 0, "MM\x00\x2A"sv) || at(bytes, 0, "II\x2A\x00"sv)) return "tiff";
  // The sv suffix keeps the zero bytes; as a plain C string this signature would be empty and
  // match everything.
  if (at(bytes, 0, "\x00\x00\x01\x00"sv)) return "ico";
  // Last because it searches rather than tests a fixed place: a binary image with "<svg" in its
  // metadata is already recognised above.
  if (looksLikeSvg(bytes)) return "svg";
  return std::nullopt;
}

std::string imageTypeFromBytes(std::string_view bytes, std::string_view mime) {
  if (auto type = imageTypeFromSignature(bytes)) return *type;
  static constexpr std::pair<std::string_view, std::string_view> kByMime[] = {
      {"image/jpeg", "jpg"},    {"image/jpg", "jpg"},
      {"image/pjpeg", "jpg"},   {"image/jfif", "jpg"},
      {"image/png", "png"},     {"image/apng", "png"},
      {"image/gif", "gif"},     {"image/webp", "webp"},
      {"image/bmp", "bmp"},     {"image/tiff", "tiff"},
      {"image/tif", "tiff"},    {"image/avif", "avif"},
      {"image/x-icon", "ico"},  {"image/vnd.microsoft.icon", "ico"},
      {"image/svg+xml", "svg"},
  };
  // Case is ignored, but the whole text must match a row, so the MIME type has to come without
  // parameters.
  const std::string lower = asciiLower(mime);
  for (const auto& [type, ext] : kByMime)
    if (type == lower) return std::string(ext);
  return "png";
}

std::string imageMimeFromName(std::string_view name) {
  static constexpr std::pair<std::string_view, std::string_view> kByExtension[] = {
      {".jpg", "image/jpeg"},    {".jpeg", "image/jpeg"},  {".png", "image/png"},
      {".gif", "image/gif"},     {".webp", "image/webp"},  {".bmp", "image/bmp"},
      {".svg", "image/svg+xml"}, {".ico", "image/x-icon"}, {".tif", "image/tiff"},
      {".tiff", "image/tiff"},
  };
  // The rows carry their dot, so the extension is compared with it.
  const std::string ext = asciiLower(dotExtension(name));
  for (const auto& [extension, mime] : kByExtension)
    if (extension == ext) return std::string(mime);
  return "image/png";
}

}  // namespace kp
