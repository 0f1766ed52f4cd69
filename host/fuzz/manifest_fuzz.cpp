// Reading "manifest.json" from arbitrary bytes: never crashes, and whatever it
// accepts is written and read back to the same entries.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "note_package_manifest.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::vector<kp::ManifestEntry> entries = kp::parseManifest(text);
  if (entries.empty()) return 0;
  std::vector<kp::MediaExportItem> items;
  for (const auto& entry : entries)
    items.push_back({entry.id, entry.kind, entry.name, entry.mime, std::nullopt});
  if (kp::parseManifest(kp::manifestText(items)) != entries) std::abort();
  return 0;
}
