// Conversions between `file://` addresses and local paths.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "outcome.h"

namespace kp {

// "%" followed by two hexadecimal digits becomes that byte; any other "%" stays.
std::string percentDecode(std::string_view text);

// The Windows path named by the text after "file://": percent-decoded, read as
// UTF-8 (ill-formed parts replaced), "localhost" and the leading "/" dropped
// before a drive letter ("/C:/a.png" → "C:\a.png"), another host taken as a
// server ("server/share/a" → "\\server\share\a"), every "/" turned into "\"
// ("//server/share/a" → "\\server\share\a").
std::string windowsPathFromFileUrl(std::string_view rest);

// The POSIX path named by the text after "file://": percent-decoded and read
// as UTF-8 like the Windows form; it must be absolute ("/home/me/a.png").
Outcome<std::filesystem::path> posixPathFromFileUrl(std::string_view rest);

// The local path of this system for the text after "file://".
Outcome<std::filesystem::path> localPathFromFileUrl(std::string_view rest);

// "file://" + the absolute path, percent-encoding every byte other than
// unreserved characters, "/" and ":" (for the system's open action). A
// Windows path is written with "/" ("file:///C:/a", "file://server/share/a").
std::string fileUriFromPath(const std::filesystem::path& absolutePath);

}  // namespace kp
