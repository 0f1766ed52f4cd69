#include "names.h"

#include <algorithm>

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

std::string timestampedName(std::string_view name, std::int64_t nanos) {
  return fileStem(name) + "_" + std::to_string(std::max<std::int64_t>(nanos, 0)) +
         dotExtension(name);
}

std::string asciiLower(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

}  // namespace kp
