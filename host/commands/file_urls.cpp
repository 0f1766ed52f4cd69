#include "file_urls.h"

#include <algorithm>

#include "names.h"
#include "path_text.h"
#include "utf8_text.h"

namespace kp {
namespace {

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string percentDecode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Both digits must lie inside the text: "a%4" keeps its "%" as an ordinary character, while
    // "%41" becomes "A" (4 * 16 + 1 = 65).
    if (text[i] == '%' && i + 2 < text.size()) {
      const int hi = hexValue(text[i + 1]);
      const int lo = hexValue(text[i + 2]);
      if (hi >= 0 && lo >= 0) {
        out.push_back(static_cast<char>(hi * 16 + lo));
        i += 2;
        continue;
      }
    }
    out.push_back(text[i]);
  }
  return out;
}

std::string windowsPathFromFileUrl(std::string_view rest) {
  // The repair has to follow the decoding: "%C3%A9" is one valid character only once both of its
  // bytes are back.
  std::string path = toValidUtf8(percentDecode(rest));
  // "localhost" is this machine: "file://localhost/C:/a" is "file:///C:/a".
  if (asciiLower(std::string_view(path).substr(0, 10)) == "localhost/") path.erase(0, 9);
  const auto firstNonSlash = path.find_first_not_of('/');
  // In "/C:/a" the first non-slash is at 1 and a colon follows it, so one character goes and
  // "C:/a" is left.
  if (firstNonSlash != std::string::npos && firstNonSlash + 1 < path.size() &&
      path[firstNonSlash + 1] == ':') {
    path.erase(0, firstNonSlash);
  } else if (!path.empty() && path.front() != '/' && path.find('/') != std::string::npos) {
    // Any other host is a server: "file://server/share/a" is \\server\share\a.
    path.insert(0, "//");
  }
  std::replace(path.begin(), path.end(), '/', '\\');
  return path;
}

Outcome<std::filesystem::path> posixPathFromFileUrl(std::string_view rest) {
  std::string path = toValidUtf8(percentDecode(rest));
  if (path.empty() || path.front() != '/') return Failure{"not an absolute local path: " + path};
  return pathFromText(path);
}

Outcome<std::filesystem::path> localPathFromFileUrl(std::string_view rest) {
#ifdef _WIN32
  return pathFromText(windowsPathFromFileUrl(rest));
#else
  return posixPathFromFileUrl(rest);
#endif
}

std::string fileUriFromPath(const std::filesystem::path& absolutePath) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string generic = pathText(absolutePath);
  std::string out = "file://";
  // Elsewhere a backslash is an ordinary character of a file name, so it stays and is escaped
  // below as "%5C".
  if (std::filesystem::path::preferred_separator == '\\') {
    std::replace(generic.begin(), generic.end(), '\\', '/');
    // A network share names its server as the host: "file://server/share/x".
    if (generic.starts_with("//")) out = "file:";
  }
  if (!generic.empty() && generic.front() != '/') out += '/';  // "C:/x" → "file:///C:/x"
  for (char ch : generic) {
    // Where char is signed, a byte such as 0xC3 would be negative and index outside kHex;
    // unsigned, it gives "%C3".
    const auto c = static_cast<unsigned char>(ch);
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                       c == '-' || c == '.' || c == '_' || c == '~' || c == '/' || c == ':';
    if (plain) {
      out.push_back(ch);
    } else {
      out.push_back('%');
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 15]);
    }
  }
  return out;
}

}  // namespace kp
