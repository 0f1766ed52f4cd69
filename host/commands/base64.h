// Strict Base64 (RFC 4648 standard alphabet with "=" padding). The page sends
// the part of a data URL after the comma; anything else is refused with a
// description of the first fault, including white space and line breaks.
#pragma once

#include <string>
#include <string_view>

#include "outcome.h"

namespace kp {

// Decodes `text`; the length must be a multiple of four, padding may only end
// the text, and the bits that padding leaves over must be zero.
Outcome<std::string> decodeBase64(std::string_view text);

std::string encodeBase64(std::string_view bytes);

}  // namespace kp
