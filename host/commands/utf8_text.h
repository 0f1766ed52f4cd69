// UTF-8 checks for text read from files and addresses.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace kp {

// Offset of the first byte that does not start a well-formed UTF-8 sequence
// (overlong forms, surrogates and code points above U+10FFFF are ill-formed);
// nullopt when the whole text is valid.
std::optional<std::size_t> firstInvalidUtf8(std::string_view text);

// `text` with every ill-formed part replaced by U+FFFD, one replacement for
// each maximal ill-formed subsequence.
std::string toValidUtf8(std::string_view text);

}  // namespace kp
