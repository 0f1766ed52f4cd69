// Reads a note package back: its note text and its media, which are stored as new
// files in the media directories.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "outcome.h"
#include "platform.h"

namespace kp {

struct ImportedMediaItem {
  std::string id;
  std::string kind;
  std::string name;
  std::optional<std::string> mime;
  std::filesystem::path path;  // the new file
};

struct ImportedPackage {
  std::string content;  // note.md, unchanged
  std::vector<ImportedMediaItem> media;
};

// The largest note.md and manifest.json read into memory; media are streamed.
inline constexpr std::uint64_t kMaxNoteBytes = 64u << 20;
inline constexpr std::uint64_t kMaxManifestBytes = 4u << 20;

// Imports the package at `package`. Media entries that are missing or unreadable
// are skipped; a media file that cannot be written ends the import, and then the
// files this import had written are removed again.
Outcome<ImportedPackage> importNotePackage(Platform& platform,
                                           const std::filesystem::path& package);

}  // namespace kp
