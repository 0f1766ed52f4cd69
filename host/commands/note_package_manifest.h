// "manifest.json" of a note package: the list of the note's media, written by the
// export and read back, leniently, by the import.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dispatch.h"

namespace kp {

struct ManifestEntry {
  std::string id;
  std::string kind;
  std::string name;                 // empty when the manifest gave none
  std::optional<std::string> mime;  // nullopt when absent or null

  bool operator==(const ManifestEntry&) const = default;
};

// One compact JSON array with one object per item, keys in alphabetical order
// (id, kind, mime, name) and null for a missing MIME type. Items without a
// source path are listed too. "[]" if the list cannot be turned into text.
std::string manifestText(const std::vector<MediaExportItem>& media);

// Reads a manifest: an array whose elements are objects with `id` and `kind`
// (strings), optional `name` (string) and `mime` (string or null), other keys
// ignored; or arrays [id, kind, name?, mime?]. Anything else (invalid JSON, a
// missing `id`, a wrong type anywhere) gives an empty list.
std::vector<ManifestEntry> parseManifest(std::string_view text);

}  // namespace kp
