// Which file a request to the media server names, if any. The server answers
// the page's <img>, <video> and fetch on 127.0.0.1 under the address
// "/<token>/<absolute path, each segment percent-encoded>", and only for files
// inside the three media directories. A Windows path is sent with "/" between
// its segments: "/<token>/C:/Users/…" for a drive, "/<token>/server/share/…"
// for a network share.
#pragma once

#include <filesystem>
#include <string_view>
#include <variant>

#include "platform.h"

namespace kp {

enum class MediaRefusal {
  Malformed,  // the address cannot be read as a path (answer 400)
  Forbidden,  // wrong token, or a path the server does not serve (answer 403)
};

using MediaFileCheck = std::variant<std::filesystem::path, MediaRefusal>;

// The file to serve for the request path `rawPath` (as it arrived, still
// percent-encoded), given the server's `token`. Refused: a missing or wrong
// token; a segment that is ".", ".." or empty, or that decodes to hold a "/",
// a "\" or a NUL byte; and a path that, with symbolic links resolved, does not
// lie inside one of the media directories of `platform`.
MediaFileCheck checkMediaRequest(std::string_view rawPath, std::string_view token,
                                 Platform& platform);

}  // namespace kp
