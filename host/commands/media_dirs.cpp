/*
 * Ties each media kind to its name and folder through the kMediaKinds table, and works out the
 * folders under the application data directory. Nothing is cached: storing and checking both ask
 * the platform for that directory on every call.
 */
#include "media_dirs.h"

#include <system_error>

#include "file_ops.h"

namespace kp {
namespace {

namespace fs = std::filesystem;

const MediaKindRow& rowOf(MediaKind kind) {
  for (const auto& row : kMediaKinds)
    if (row.kind == kind) return row;
  // Reached only by a value outside the enum, which is then treated as an image.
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
  // An existing entry of that name may be a plain file, so the result is checked to be a
  // directory.
  if (!ec && !fs::is_directory(dir, ec)) ec = std::make_error_code(std::errc::not_a_directory);
  if (ec) {
    return fail("Failed to create " + std::string(mediaDirName(kind)) + " dir: ", ec.message());
  }
  return dir;
}

std::optional<fs::path> resolvedPath(const fs::path& path) { return resolvePath(path); }

bool isInsideMediaDirs(Platform& platform, const fs::path& path) {
  auto data = platform.appDataDir();
  if (!data) return false;
  auto target = resolvedPath(path);
  if (!target) return false;
  for (const auto& row : kMediaKinds) {
    // Both sides are resolved, so a data directory reached through a symbolic link still matches.
    auto dir = resolvedPath(*data / row.folder);
    if (dir && isStrictlyBelow(*target, *dir)) return true;
  }
  return false;
}

}  // namespace kp
