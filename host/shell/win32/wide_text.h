// UTF-8 inside the host, UTF-16 at the Windows API: the two conversions.
#pragma once

#include <string>
#include <string_view>

namespace kp::shell::win32 {

// Ill-formed input becomes U+FFFD in either direction; nothing fails.
std::wstring wideFromUtf8(std::string_view utf8);
std::string utf8FromWide(std::wstring_view wide);

}  // namespace kp::shell::win32
