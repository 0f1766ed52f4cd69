#include "media_request_check.h"

#include <string>
#include <vector>

#include "file_ops.h"
#include "file_urls.h"
#include "media_dirs.h"

namespace kp {
namespace {

bool hasBadHexEscape(std::string_view text) {
  auto isHex = [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
  };
  for (std::size_t i = text.find('%'); i != std::string_view::npos; i = text.find('%', i + 1))
    if (i + 2 >= text.size() || !isHex(text[i + 1]) || !isHex(text[i + 2])) return true;
  return false;
}

}  // namespace

MediaFileCheck checkMediaRequest(std::string_view rawPath, std::string_view token,
                                 Platform& platform) {
  // "/<token>/…": the token segment is compared before anything else is read.
  if (token.empty() || !rawPath.starts_with('/')) return MediaRefusal::Forbidden;
  rawPath.remove_prefix(1);
  const auto tokenEnd = rawPath.find('/');
  if (tokenEnd == std::string_view::npos || rawPath.substr(0, tokenEnd) != token)
    return MediaRefusal::Forbidden;
  std::string_view rest = rawPath.substr(tokenEnd);  // "/seg/seg/…"

  // Each segment decodes to one file or folder name: encoded separators
  // ("%2F", "%5C") cannot make it two, and "." and ".." cannot climb.
  std::vector<std::string> segments;
  while (!rest.empty()) {
    rest.remove_prefix(1);
    const auto end = rest.find('/');
    const std::string_view encoded = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end);
    if (hasBadHexEscape(encoded)) return MediaRefusal::Malformed;
    const std::string segment = percentDecode(encoded);
    if (segment.empty() || segment == "." || segment == ".." ||
        segment.find_first_of(std::string_view("/\\\0", 3)) != std::string::npos)
      return MediaRefusal::Forbidden;
    segments.push_back(segment);
  }
  // "/home/me/a.png" here; "C:/Users/me/a.png" or "server/share/a.png" on Windows.
  const auto file = pathFromSegments(segments);
  if (!file) return MediaRefusal::Forbidden;
  // Links are followed before the containment check, so a link inside a media
  // directory cannot point the server at a file elsewhere.
  if (!isInsideMediaDirs(platform, *file)) return MediaRefusal::Forbidden;
  // The file served is the one checked, links resolved.
  auto resolved = resolvedPath(*file);
  if (!resolved) return MediaRefusal::Forbidden;
  return *resolved;
}

}  // namespace kp
