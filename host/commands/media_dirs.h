// The three media directories under the application data directory, and the
// containment check that keeps file commands inside them.
#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string_view>

#include "outcome.h"
#include "platform.h"

namespace kp {

enum class MediaKind { Image, Attachment, Video };

// Each kind's name (as the page and packages write it) and its directory.
struct MediaKindRow {
  MediaKind kind;
  std::string_view name;    // "image", "attachment", "video"
  std::string_view folder;  // "images", "attachments", "videos"
};
inline constexpr std::array<MediaKindRow, 3> kMediaKinds = {{
    {MediaKind::Image, "image", "images"},
    {MediaKind::Attachment, "attachment", "attachments"},
    {MediaKind::Video, "video", "videos"},
}};

// "images", "attachments", "videos".
std::string_view mediaDirName(MediaKind kind);

// "image", "attachment" or "video".
std::string_view mediaKindName(MediaKind kind);

// The kind a name stands for; nullopt for a name that is none of the three.
std::optional<MediaKind> mediaKindNamed(std::string_view name);

// Resolves the application data directory and creates the kind's directory.
// Failures carry the fixed prefixes: "Failed to resolve app data dir: " or
// "Failed to create <dir> dir: " followed by the cause.
Outcome<std::filesystem::path> mediaDirectory(Platform& platform, MediaKind kind);

// True when `path`, after resolving "..", symbolic links and relative parts,
// lies strictly inside one of the three media directories.
bool isInsideMediaDirs(Platform& platform, const std::filesystem::path& path);

// Creates a new file exclusively under `dir` named timestampedName(name, now),
// taking the next timestamp when a name is taken (two commands at once never
// share a file). Returns the path of the created, empty file.
Outcome<std::filesystem::path> createUniqueFile(Platform& platform,
                                                const std::filesystem::path& dir,
                                                std::string_view name);

// Writes `bytes` to a new file under `dir` created as by createUniqueFile.
// A failed write removes the new file. Errors carry the system's cause only.
Outcome<std::filesystem::path> storeNewFile(Platform& platform, const std::filesystem::path& dir,
                                            std::string_view name, std::string_view bytes);

// Copies the regular file `source` in chunks to a new file under `dir` created
// as by createUniqueFile. A failed copy removes the new file.
Outcome<std::filesystem::path> copyToNewFile(Platform& platform, const std::filesystem::path& dir,
                                             std::string_view name,
                                             const std::filesystem::path& source);

// `path` made absolute with "..", "." and symbolic links resolved as far as it
// exists; nullopt for an empty path or one that cannot be resolved.
std::optional<std::filesystem::path> resolvedPath(const std::filesystem::path& path);

}  // namespace kp
