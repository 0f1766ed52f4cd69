/*
 * Opens a zip archive and hands out its entries by name, as a stream or as one string of limited
 * size. Causes from the zip reader are passed up, mostly behind a prefix that names the failed
 * step.
 */
#include "note_package_reader.h"

#include "file_ops.h"

namespace kp {

Outcome<PackageReader> PackageReader::open(const std::filesystem::path& path) {
  auto file = openRegularFile(path);
  if (!file) return fail("Failed to open zip: ", file.error());
  auto archive = ZipReader::open(std::move(*file));
  if (!archive) return fail("Failed to read zip: ", archive.error());
  return PackageReader(std::move(*archive));
}

Outcome<PackageEntryStream> PackageReader::openEntry(std::string_view name) {
  auto entry = archive_.openEntry(name);
  if (!entry) return Failure{entry.error()};
  return PackageEntryStream(std::move(*entry));
}

Outcome<std::string> PackageReader::readPackageEntry(std::string_view name,
                                                     std::uint64_t maxBytes) {
  const std::string quoted = "'" + std::string(name) + "': ";
  auto stream = openEntry(name);
  if (!stream) return fail("Missing entry " + quoted, stream.error());
  std::string bytes;
  char buffer[64 * 1024];
  for (;;) {
    auto n = stream->read(buffer, sizeof buffer);
    if (!n) return fail("Failed to read entry " + quoted, n.error());
    if (*n == 0) return bytes;
    // Tested before the append, so the string never outgrows maxBytes; an entry of exactly
    // maxBytes still passes. The shift turns bytes into whole MiB: 67108864 is reported as 64.
    if (bytes.size() + *n > maxBytes)
      return fail("Failed to read entry " + quoted,
                  "the entry is larger than " + std::to_string(maxBytes >> 20) + " MiB");
    bytes.append(buffer, *n);
  }
}

}  // namespace kp
