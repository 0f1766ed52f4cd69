#include "media_dirs.h"

#include <algorithm>
#include <system_error>

namespace kp {
namespace {

namespace fs = std::filesystem;

bool strictlyBelow(const fs::path& path, const fs::path& dir) {
  auto [dirEnd, pathAt] = std::mismatch(dir.begin(), dir.end(), path.begin(), path.end());
  return dirEnd == dir.end() && pathAt != path.end();
}

const MediaKindRow& rowOf(MediaKind kind) {
  for (const auto& row : kMediaKinds)
    if (row.kind == kind) return row;
  return kMediaKinds.front();
}

}  // namespace

std::string_view mediaDirName(MediaKind kind) { return rowOf(kind).folder; }

std::string_view mediaKindName(MediaKind kind) { return rowOf(kind).name; }

std::optional<MediaKind> mediaKindNamed(std::string_view name) {
  for (const auto& row : kMediaKinds)
    if (row.name == name) return row.kind;
  return std::nullopt;
}

Outcome<fs::path> mediaDirectory(Platform& platform, MediaKind kind) {
  auto data = platform.appDataDir();
  if (!data) return fail("Failed to resolve app data dir: ", data.error());
  fs::path dir = *data / mediaDirName(kind);
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (!ec && !fs::is_directory(dir, ec)) ec = std::make_error_code(std::errc::not_a_directory);
  if (ec) {
    return fail("Failed to create " + std::string(mediaDirName(kind)) + " dir: ", ec.message());
  }
  return dir;
}

std::optional<fs::path> resolvedPath(const fs::path& path) {
  if (path.empty()) return std::nullopt;
  std::error_code ec;
  fs::path absolute = fs::absolute(path, ec);
  if (ec) return std::nullopt;
  fs::path resolved = fs::weakly_canonical(absolute, ec);
  if (ec) return std::nullopt;
  // "dir/" and "dir" name the same folder.
  if (!resolved.has_filename() && resolved.has_relative_path()) resolved = resolved.parent_path();
  return resolved;
}

bool isInsideMediaDirs(Platform& platform, const fs::path& path) {
  auto data = platform.appDataDir();
  if (!data) return false;
  auto target = resolvedPath(path);
  if (!target) return false;
  for (const auto& row : kMediaKinds) {
    auto dir = resolvedPath(*data / row.folder);
    if (dir && strictlyBelow(*target, *dir)) return true;
  }
  return false;
}

}  // namespace kp
