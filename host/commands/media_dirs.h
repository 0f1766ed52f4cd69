// The three media directories under the application data directory, and the
// containment check that keeps file commands inside them. Files are stored in
// them through media_file_writer.h.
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

// `path` made absolute with "..", "." and symbolic links resolved as far as it
// exists; nullopt for an empty path or one that cannot be resolved.
std::optional<std::filesystem::path> resolvedPath(const std::filesystem::path& path);

}  // namespace kp
