#include "names.h"

#include <algorithm>

#include "windows_paths.h"

namespace kp {

std::string baseName(std::string_view name) {
  const auto cut = name.find_last_of("/\\");
  if (cut == std::string_view::npos) return std::string(name);
  return std::string(name.substr(cut + 1));
}

std::string fileStem(std::string_view name) {
  const std::string base = baseName(name);
  const auto dot = base.rfind('.');
  // No dot, or a leading dot that is the only one (".env"): the whole name is the stem.
  if (dot == std::string::npos || dot == 0) return base;
  return base.substr(0, dot);
}

std::string dotExtension(std::string_view name) {
  const std::string base = baseName(name);
  const auto dot = base.rfind('.');
  if (dot == std::string::npos || dot + 1 == base.size()) return {};
  // A name like ".env" counts wholly as its own extension.
  return base.substr(dot);
}

namespace {

// The longest start of `text` of at most `bytes` bytes that does not end
// inside a UTF-8 sequence.
std::string utf8Prefix(const std::string& text, std::size_t bytes) {
  if (text.size() <= bytes) return text;
  std::size_t cut = bytes;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return text.substr(0, cut);
}

}  // namespace

std::string timestampedName(std::string_view name, std::int64_t nanos) {
  std::string stem = fileStem(name);
  std::string extension = dotExtension(name);
  const std::string time = "_" + std::to_string(std::max<std::int64_t>(nanos, 0));
  std::string stored = windowsSafeFileName(stem + time + extension);
  // A device name gains one byte; the loop cuts again until the name fits.
  while (stored.size() > kMaxFileNameBytes) {
    const std::size_t excess = stored.size() - kMaxFileNameBytes;
    if (stem.size() >= excess) {
      stem = utf8Prefix(stem, stem.size() - excess);
    } else {
      extension = utf8Prefix(extension, extension.size() > excess - stem.size()
                                            ? extension.size() - (excess - stem.size())
                                            : 0);
      stem.clear();
    }
    stored = windowsSafeFileName(stem + time + extension);
  }
  return stored;
}

std::string asciiLower(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

}  // namespace kp
