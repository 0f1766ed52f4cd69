#include "windows_paths.h"

#include <algorithm>
#include <array>
#include <vector>

namespace kp {
namespace {

constexpr std::string_view kExtendedPrefix = "\\\\?\\";
constexpr std::string_view kExtendedUncPrefix = "\\\\?\\UNC\\";

bool isSeparator(char c) { return c == '\\' || c == '/'; }

char asciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Non-ASCII letters are compared exactly: stricter than the file system, so a
// difference there can only refuse a path, never let one through.
bool sameIgnoringAsciiCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return asciiUpper(x) == asciiUpper(y);
         });
}

bool isForbiddenInName(unsigned char c) {
  return c < 0x20 ||
         std::string_view("<>:\"/\\|?*").find(static_cast<char>(c)) != std::string_view::npos;
}

bool isDriveLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool isDrive(std::string_view text) {
  return text.size() == 2 && isDriveLetter(text[0]) && text[1] == ':';
}

// A name Windows stores and shows exactly as written.
bool isPlainName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  if (std::any_of(name.begin(), name.end(),
                  [](char c) { return isForbiddenInName(static_cast<unsigned char>(c)); }))
    return false;
  if (name.back() == '.' || name.back() == ' ') return false;
  return !isReservedDeviceName(name);
}

struct SplitPath {
  std::string root;  // "C:" or "\\server\share"
  std::vector<std::string_view> parts;
};

// Splits an absolute path into its root and parts; nullopt for a relative
// path, a device path, or one with "." or ".." parts. Empty parts (doubled
// separators, a trailing one) are skipped, as Windows skips them.
std::optional<SplitPath> splitAbsolute(std::string_view path, std::string& storage) {
  storage = withoutExtendedPrefix(path);
  std::string_view rest = storage;
  SplitPath out;
  if (rest.size() >= 3 && isDrive(rest.substr(0, 2)) && isSeparator(rest[2])) {
    out.root = std::string(1, asciiUpper(rest[0])) + ":";
    rest.remove_prefix(3);
  } else if (rest.size() > 2 && isSeparator(rest[0]) && isSeparator(rest[1])) {
    rest.remove_prefix(2);
    std::array<std::string_view, 2> serverShare;
    for (auto& piece : serverShare) {
      const auto end = std::find_if(rest.begin(), rest.end(), isSeparator);
      piece = rest.substr(0, static_cast<std::size_t>(end - rest.begin()));
      rest.remove_prefix(piece.size());
      if (!rest.empty()) rest.remove_prefix(1);
      // "\\.\" and "\\?\" devices, and anything that is not a plain name, are no share.
      if (!isPlainName(piece)) return std::nullopt;
    }
    out.root = "\\\\" + std::string(serverShare[0]) + "\\" + std::string(serverShare[1]);
  } else {
    return std::nullopt;
  }
  while (!rest.empty()) {
    const auto end = std::find_if(rest.begin(), rest.end(), isSeparator);
    const std::string_view part = rest.substr(0, static_cast<std::size_t>(end - rest.begin()));
    rest.remove_prefix(part.size());
    if (!rest.empty()) rest.remove_prefix(1);
    if (part.empty()) continue;
    if (part == "." || part == "..") return std::nullopt;
    out.parts.push_back(part);
  }
  return out;
}

}  // namespace

bool isReservedDeviceName(std::string_view fileName) {
  std::string_view device = fileName.substr(0, fileName.find('.'));
  while (!device.empty() && device.back() == ' ') device.remove_suffix(1);
  std::string upper(device);
  std::transform(upper.begin(), upper.end(), upper.begin(), asciiUpper);
  for (std::string_view name : {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"})
    if (upper == name) return true;
  if (!upper.starts_with("COM") && !upper.starts_with("LPT")) return false;
  const std::string_view number = std::string_view(upper).substr(3);
  if (number.size() == 1 && number[0] >= '0' && number[0] <= '9') return true;
  // Superscript one, two and three in UTF-8.
  return number == "\xC2\xB9" || number == "\xC2\xB2" || number == "\xC2\xB3";
}

std::string windowsSafeFileName(std::string_view fileName) {
  std::string out(fileName);
  for (char& c : out)
    if (isForbiddenInName(static_cast<unsigned char>(c))) c = '_';
  // Windows drops trailing dots and spaces from the name it stores, so the
  // file would not be found under the name reported for it.
  while (!out.empty() && (out.back() == '.' || out.back() == ' ')) out.pop_back();
  if (out.empty()) return "_";
  if (isReservedDeviceName(out)) out.insert(std::min(out.find('.'), out.size()), "_");
  return out;
}

std::string withoutExtendedPrefix(std::string_view path) {
  if (path.starts_with(kExtendedUncPrefix))
    return "\\\\" + std::string(path.substr(kExtendedUncPrefix.size()));
  if (path.starts_with(kExtendedPrefix)) return std::string(path.substr(kExtendedPrefix.size()));
  return std::string(path);
}

std::string extendedLengthForm(std::string_view absolutePath) {
  const std::string_view p = absolutePath;
  if (p.size() >= 3 && isDrive(p.substr(0, 2)) && isSeparator(p[2]))
    return std::string(kExtendedPrefix) + std::string(p);
  // "\\?\…" and "\\.\…" are device or extended forms already.
  if (p.size() > 2 && isSeparator(p[0]) && isSeparator(p[1]) && p[2] != '?' && p[2] != '.' &&
      !isSeparator(p[2]))
    return std::string(kExtendedUncPrefix) + std::string(p.substr(2));
  return std::string(p);
}

bool windowsPathStrictlyBelow(std::string_view path, std::string_view dir) {
  std::string pathStorage, dirStorage;
  const auto target = splitAbsolute(path, pathStorage);
  const auto folder = splitAbsolute(dir, dirStorage);
  if (!target || !folder) return false;
  if (!sameIgnoringAsciiCase(target->root, folder->root)) return false;
  if (target->parts.size() <= folder->parts.size()) return false;
  for (std::size_t i = 0; i < folder->parts.size(); ++i)
    if (!sameIgnoringAsciiCase(target->parts[i], folder->parts[i])) return false;
  for (std::size_t i = folder->parts.size(); i < target->parts.size(); ++i)
    if (!isPlainName(target->parts[i])) return false;
  return true;
}

std::optional<std::string> windowsPathFromSegments(std::span<const std::string> segments) {
  std::string path;
  std::span<const std::string> names = segments;
  if (!segments.empty() && isDrive(segments[0])) {
    path = segments[0];
    names = segments.subspan(1);
  } else if (segments.size() >= 2) {
    path = "\\";  // the server and share follow as the first two names
  } else {
    return std::nullopt;
  }
  if (names.empty()) return std::nullopt;
  for (const auto& name : names) {
    if (!isPlainName(name)) return std::nullopt;
    path += '\\';
    path += name;
  }
  return path;
}

}  // namespace kp
