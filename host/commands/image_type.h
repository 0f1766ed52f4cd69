// Picture types: recognised from a file's leading bytes, from a MIME type, or
// from a file name's extension.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kp {

// The extension (without dot) whose signature starts `bytes`: webp, png, jpg,
// gif, bmp, avif, tiff, ico, or svg when "<svg" appears in the first 2048
// bytes. nullopt when the bytes carry no known picture signature.
std::optional<std::string> imageTypeFromSignature(std::string_view bytes);

// The extension for a downloaded picture: by signature, else by the MIME type
// (compared whole, ignoring letter case), else "png".
std::string imageTypeFromBytes(std::string_view bytes, std::string_view mime);

// The MIME type of a local picture by the extension of its name; "image/png"
// for unknown extensions and names without one.
std::string imageMimeFromName(std::string_view name);

}  // namespace kp
