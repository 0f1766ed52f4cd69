// What the system clipboard offers for pasting as media, and the portable rules
// a backend applies to the clipboard's formats: which offered format to read,
// and which local files a copied-files payload names.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kp {

// Largest picture taken from the clipboard, both as the bytes handed over and
// as decoded pixels (width × height × 4).
inline constexpr std::uint64_t kClipboardImageLimit = 100ull * 1024 * 1024;

struct ClipboardMedia {
  enum class Kind {
    Nothing,   // no picture and no copied files (text and HTML the page pastes itself)
    Image,     // `bytes` is a PNG or JPEG picture of type `mime`
    Files,     // `files` are the local files copied in a file manager (may be empty)
    TooLarge,  // a picture beyond the limit; `detail` says how large it is
  };
  Kind kind = Kind::Nothing;
  std::string mime;
  std::string bytes;
  std::vector<std::filesystem::path> files;
  std::string detail;
};

// An offered clipboard format worth reading, and what it holds.
struct ClipboardTarget {
  enum class Kind { FileList, Image };
  Kind kind;
  std::string name;  // the format as offered, e.g. "image/png"
};

// Picks the format to read from the formats the clipboard offers (MIME-style
// names, letter case and parameters ignored). HTML on the clipboard means
// nothing is read: the page converts the HTML itself, pictures and all. Else
// a list of copied files wins over a picture (the files keep their own names
// and bytes); among pictures PNG, then JPEG, then the first other image type
// that `decodable` accepts. nullopt: nothing worth reading.
std::optional<ClipboardTarget> chooseClipboardTarget(
    const std::vector<std::string>& offered,
    const std::function<bool(std::string_view mime)>& decodable);

// "image/png" or "image/jpeg" for a format whose bytes can be stored as they
// are (the usual aliases of JPEG included); nullopt for any other.
std::optional<std::string> storableImageMime(std::string_view format);

// The local files named by a copied-files payload: GNOME's
// x-special/gnome-copied-files ("copy" or "cut", then one URI a line), a
// text/uri-list, or KDE's application/x-kde4-urilist. Lines end in LF or CRLF;
// empty lines, "#" comments, the leading "copy"/"cut", URIs of other schemes
// and file: URIs of other hosts are left out. Percent-escapes are decoded.
std::vector<std::filesystem::path> copiedFilePaths(std::string_view payload);

}  // namespace kp
