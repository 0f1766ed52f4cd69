/*
 * Chooses which offered clipboard format to read, and extracts local paths from a copied-files
 * payload. Formats are compared by their bare lower-case type, but the chosen target keeps the
 * name exactly as offered. The chooser searches the whole offer once per preference, so the order
 * of its steps decides, and the order of the offer matters only between formats that satisfy the
 * same step.
 */
#include "clipboard_content.h"

#include <array>

#include "file_urls.h"
#include "names.h"

namespace kp {
namespace {

// The MIME essence: parameters dropped, spaces trimmed, lower case.
std::string essence(std::string_view format) {
  // Without a ";" find gives npos, and substr then keeps the whole text.
  format = format.substr(0, format.find(';'));
  const auto first = format.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const auto last = format.find_last_not_of(" \t");
  return asciiLower(format.substr(first, last - first + 1));
}

constexpr std::array<std::string_view, 3> kFileListFormats = {
    "x-special/gnome-copied-files",
    "application/x-kde4-urilist",
    "text/uri-list",
};

// The path of a file: URI of this machine, or nullopt.
std::optional<std::filesystem::path> localFile(std::string_view uri) {
  if (asciiLower(uri.substr(0, 5)) != "file:") return std::nullopt;
  std::string_view rest = uri.substr(5);
  if (rest.starts_with("//")) {
    rest.remove_prefix(2);
    const auto slash = rest.find('/');
    if (slash == std::string_view::npos) return std::nullopt;
    const std::string host = asciiLower(rest.substr(0, slash));
    if (!host.empty() && host != "localhost") return std::nullopt;
    rest.remove_prefix(slash);
  }
  // Query and fragment are not part of the path.
  rest = rest.substr(0, rest.find_first_of("?#"));
  // Converted only after the cut above: an escaped "%23" in a file name becomes "#" once decoded
  // and would otherwise pass for the start of a fragment.
  auto path = localPathFromFileUrl(rest);
  if (!path || path->empty() || !path->is_absolute()) return std::nullopt;
  return *path;
}

}  // namespace

std::optional<std::string> storableImageMime(std::string_view format) {
  const std::string type = essence(format);
  if (type == "image/png") return "image/png";
  if (type == "image/jpeg" || type == "image/jpg" || type == "image/pjpeg") return "image/jpeg";
  return std::nullopt;
}

std::optional<ClipboardTarget> chooseClipboardTarget(
    const std::vector<std::string>& offered,
    const std::function<bool(std::string_view mime)>& decodable) {
  // Returns the first match as a pointer into `offered`, or null.
  auto find = [&offered](auto&& matches) -> const std::string* {
    for (const auto& format : offered)
      if (matches(essence(format))) return &format;
    return nullptr;
  };
  if (find([](const std::string& t) { return t == "text/html"; })) return std::nullopt;
  for (std::string_view list : kFileListFormats)
    if (auto* format = find([list](const std::string& t) { return t == list; }))
      return ClipboardTarget{ClipboardTarget::Kind::FileList, *format};
  // Aliases count too, so an offered "image/pjpeg" is found in the JPEG round; a format that
  // cannot be stored gives nullopt, which equals neither name.
  for (std::string_view wanted : {"image/png", "image/jpeg"})
    if (auto* format = find([&](const std::string& t) { return storableImageMime(t) == wanted; }))
      return ClipboardTarget{ClipboardTarget::Kind::Image, *format};
  if (auto* format = find(
          [&decodable](const std::string& t) { return t.starts_with("image/") && decodable(t); }))
    return ClipboardTarget{ClipboardTarget::Kind::Image, *format};
  return std::nullopt;
}

std::vector<std::filesystem::path> copiedFilePaths(std::string_view payload) {
  std::vector<std::filesystem::path> paths;
  while (!payload.empty()) {
    const auto end = payload.find('\n');
    std::string_view line = payload.substr(0, end);
    // The npos case needs its own branch: npos + 1 wraps to 0, so a last line without a line break
    // would be read again forever.
    payload = end == std::string_view::npos ? std::string_view() : payload.substr(end + 1);
    // Some owners end the data with a NUL, others with CRLF.
    while (!line.empty() && (line.back() == '\r' || line.back() == '\0' || line.back() == ' '))
      line.remove_suffix(1);
    // The leading "copy" or "cut" needs no test here, since localFile refuses whatever does not
    // start with "file:".
    if (line.empty() || line.front() == '#') continue;
    if (auto path = localFile(line)) paths.push_back(std::move(*path));
  }
  return paths;
}

}  // namespace kp
