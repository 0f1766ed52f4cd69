/*
 * Converts between paths and text through char8_t strings, which std::filesystem takes as UTF-8
 * whatever the system's narrow encoding.
 */
#include "path_text.h"

namespace kp {

std::string pathText(const std::filesystem::path& path) {
  std::filesystem::path preferred = path;
  preferred.make_preferred();
  const std::u8string text = preferred.u8string();
  return std::string(text.begin(), text.end());
}

std::filesystem::path pathFromText(std::string_view utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

}  // namespace kp
