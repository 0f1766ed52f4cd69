// Staging a file whose bytes arrive as the raw body of the command's request
// instead of a Base64 argument inside JSON: the page sends the file as it is,
// the few other arguments (the file's name) travel beside the body as a small
// JSON object, and the host streams the body straight into the new file.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

#include "dispatch.h"

namespace kp {

// A request whose body is a file's raw bytes says so with this content type
// and carries its other arguments, as JSON text in percent-encoding (file
// names are rarely ASCII), in the arguments header.
inline constexpr std::string_view kBodyBytesType = "application/octet-stream";
inline constexpr std::string_view kArgsHeader = "X-KestrelPad-Args";

// A request body read piece by piece, from any one thread.
class BodySource {
 public:
  virtual ~BodySource() = default;
  // Fills the start of `buffer`; 0 at the end of the body.
  virtual Outcome<std::size_t> read(std::span<char> buffer) = 0;
};

// True for the commands that accept their file's bytes as the request body:
// import_image_file, import_attachment_file and import_video_file_data.
bool takesBodyBytes(std::string_view command);

// Runs one of those commands with `argsJson` (a JSON object holding `name`)
// and the bytes `body` yields. Its answer is the one the Base64 form gives
// ({name, path}); its errors carry the same step prefixes, with "Failed to
// receive <kind>: " when the body cannot be read. A failure leaves no file.
Answer stageBody(std::string_view command, std::string_view argsJson, BodySource& body,
                 Platform& platform);

}  // namespace kp
