/*
 * Finds the content type by the lower-cased extension: first in a fixed table, then in a list of
 * picture extensions whose types imageMimeFromName supplies.
 */
#include "media_mime.h"

#include <utility>

#include "image_type.h"
#include "names.h"

namespace kp {

std::string mediaMimeFromName(std::string_view name) {
  static constexpr std::pair<std::string_view, std::string_view> kByExtension[] = {
      {".mp4", "video/mp4"},       {".m4v", "video/mp4"},
      {".webm", "video/webm"},     {".ogv", "video/ogg"},
      {".mov", "video/quicktime"}, {".mkv", "video/x-matroska"},
      {".mp3", "audio/mpeg"},      {".m4a", "audio/mp4"},
      {".wav", "audio/wav"},       {".ogg", "audio/ogg"},
      {".oga", "audio/ogg"},       {".flac", "audio/flac"},
      {".pdf", "application/pdf"}, {".txt", "text/plain; charset=utf-8"},
  };
  // Being listed here only routes a name to imageMimeFromName, which picks the type.
  static constexpr std::string_view kPictures[] = {".jpg", ".jpeg", ".png", ".gif", ".webp",
                                                   ".bmp", ".svg",  ".ico", ".tif", ".tiff"};
  // "Talk.final.MP4" gives ".mp4" and so "video/mp4"; "notes." gives an empty extension, which
  // matches no entry and ends at the generic type.
  const std::string ext = asciiLower(dotExtension(name));
  for (const auto& [extension, mime] : kByExtension)
    if (extension == ext) return std::string(mime);
  for (std::string_view picture : kPictures)
    if (picture == ext) return imageMimeFromName(name);
  return "application/octet-stream";
}

}  // namespace kp
