// Writes a note package: "note.md", "manifest.json" and one "media/<id>" entry per
// item with a source path, each Deflate-compressed at level 6 and dated
// 1980-01-01 00:00. Entries never use ZIP64 (a media file of 4 GiB or more is
// refused); a package beyond 4 GiB gets ZIP64 offsets and end records.
#pragma once

#include <filesystem>
#include <string_view>
#include <vector>

#include "dispatch.h"
#include "outcome.h"
#include "platform.h"

namespace kp {

// Writes the archive at `output`, replacing a file there only once the archive is
// complete. Media files are streamed from disk and must lie inside the media
// directories. On failure nothing is left at `output` that was not there before.
// Errors carry the export's prefixes ("Failed to create zip: ", "Failed to read
// media '<id>': ", ...).
Status writeNotePackage(Platform& platform, const std::filesystem::path& output,
                        std::string_view content, const std::vector<MediaExportItem>& media);

}  // namespace kp
