#include "note_package_reader.h"

#include <cstdio>

#include "file_ops.h"

namespace kp {

Outcome<std::size_t> PackageEntryStream::read(char* buffer, std::size_t size) {
  const zip_int64_t n = zip_fread(entry_.get(), buffer, size);
  if (n < 0) return Failure{zipper::entryErrorText(entry_.get())};
  return static_cast<std::size_t>(n);
}

Outcome<PackageReader> PackageReader::open(const std::filesystem::path& path) {
  auto file = openRegularFile(path);
  if (!file) return fail("Failed to open zip: ", file.error());
  auto opened = readingStream(std::move(*file));
  if (!opened) return fail("Failed to open zip: ", opened.error());
  std::FILE* stream = *opened;

  zipper::Error error;
  // The source takes the stream and closes it when freed.
  zipper::Source source(zip_source_filep_create(stream, 0, -1, error.get()));
  if (!source) {
    std::fclose(stream);
    return fail("Failed to read zip: ", error.text());
  }
  zipper::Archive archive(zip_open_from_source(source.get(), ZIP_RDONLY, error.get()));
  if (!archive) return fail("Failed to read zip: ", error.text());
  source.release();  // the archive owns it now
  return PackageReader(std::move(archive));
}

Outcome<PackageEntryStream> PackageReader::openEntry(std::string_view name) {
  // No entry name holds a NUL byte; a name with one must not match a shorter one.
  if (name.find('\0') != std::string_view::npos) return Failure{"No such file"};
  const std::string key(name);
  const zip_int64_t index = zip_name_locate(archive_.get(), key.c_str(), 0);
  if (index < 0) return Failure{zipper::archiveErrorText(archive_.get())};
  zipper::Entry entry(zip_fopen_index(archive_.get(), static_cast<zip_uint64_t>(index), 0));
  if (!entry) return Failure{zipper::archiveErrorText(archive_.get())};
  return PackageEntryStream(std::move(entry));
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
    if (bytes.size() + *n > maxBytes)
      return fail("Failed to read entry " + quoted,
                  "the entry is larger than " + std::to_string(maxBytes >> 20) + " MiB");
    bytes.append(buffer, *n);
  }
}

}  // namespace kp
