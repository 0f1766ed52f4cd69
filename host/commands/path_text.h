// Paths as the page and the log see them: UTF-8 text in the system's own form
// (backslashes on Windows). std::filesystem converts narrow strings through the
// ANSI code page on Windows, which turns Chinese names into question marks, so
// every path that crosses into JSON, a log line or an error text goes through
// these two functions instead of path::string() or path(std::string).
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace kp {

// The path as UTF-8 text with the system's preferred separators.
std::string pathText(const std::filesystem::path& path);

// The path named by UTF-8 text (either separator on Windows).
std::filesystem::path pathFromText(std::string_view utf8);

}  // namespace kp
