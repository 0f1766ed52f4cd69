// `list_media_files`: what the three media folders hold, for the page to find
// files that no record names (a program killed after storing a file and before
// the page recorded it). The page decides what to remove; the host only reports.
#pragma once

#include <cstdint>

#include "dispatch.h"

namespace kp {

// Answers {startedAt, files: [{path, modifiedAt}]}: the time this run of the
// host began and, for every stored file in the media folders (not the
// temporary files of writes in progress, not links or folders), its path and
// when it was last written; times in milliseconds since 1970. A folder that
// does not exist yet lists nothing.
std::vector<CommandRow> mediaListingCommands(std::int64_t runStartedNanos);

}  // namespace kp
