#include "media_dirs.h"

#include <algorithm>
#include <array>
#include <system_error>
#include <utility>

#include "file_ops.h"
#include "names.h"

namespace kp {
namespace {

namespace fs = std::filesystem;

// Clock readings close together may repeat, and two commands may stage the same
// name at once; a taken name moves on to the next timestamp. The bound only
// stops a directory that refuses every name from looping forever.
constexpr int kMaxNameAttempts = 1000;

struct NewFile {
  FileHandle file;
  fs::path path;
};

Outcome<NewFile> openUniqueFile(Platform& platform, const fs::path& dir, std::string_view name) {
  // The system would cut the name at a NUL byte and create a file other than
  // the one reported back.
  if (name.find('\0') != std::string_view::npos)
    return Failure{"invalid file name: it contains a NUL character"};
  std::int64_t nanos = platform.nowNanos();
  for (int attempt = 0; attempt < kMaxNameAttempts; ++attempt) {
    fs::path path = dir / timestampedName(name, nanos);
    auto created = createNewFile(path);
    if (!created) return Failure{created.error()};
    if (*created) return NewFile{std::move(**created), std::move(path)};
    nanos = std::max(platform.nowNanos(), nanos + 1);
  }
  return Failure{"no free file name for " + timestampedName(name, nanos)};
}

// Finishes a new file: closes it, and removes it when `status` or the close failed.
Outcome<fs::path> finish(NewFile created, Status status) {
  if (status) status = created.file.close();
  if (!status) {
    created.file = FileHandle();
    (void)removeFile(created.path);
    return Failure{status.error()};
  }
  return std::move(created.path);
}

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

Outcome<fs::path> createUniqueFile(Platform& platform, const fs::path& dir, std::string_view name) {
  auto created = openUniqueFile(platform, dir, name);
  if (!created) return Failure{created.error()};
  return finish(std::move(*created), success());
}

Outcome<fs::path> storeNewFile(Platform& platform, const fs::path& dir, std::string_view name,
                               std::string_view bytes) {
  auto created = openUniqueFile(platform, dir, name);
  if (!created) return Failure{created.error()};
  Status written = writeAll(created->file.get(), bytes);
  return finish(std::move(*created), std::move(written));
}

Outcome<fs::path> copyToNewFile(Platform& platform, const fs::path& dir, std::string_view name,
                                const fs::path& source) {
  // Open the source first so that a missing source leaves no empty file behind.
  auto from = openRegularFile(source);
  if (!from) return Failure{from.error()};
  auto created = openUniqueFile(platform, dir, name);
  if (!created) return Failure{created.error()};
  auto copied = copyStream(from->get(), created->file.get());
  return finish(std::move(*created), copied ? success() : Status(Failure{copied.error()}));
}

}  // namespace kp
