// Reads entries of a note package (a ZIP archive) by their exact names, with the
// CRC of every entry checked when its data has been read to the end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "outcome.h"
#include "zip_reader.h"

namespace kp {

// One opened entry, read in chunks.
class PackageEntryStream {
 public:
  explicit PackageEntryStream(ZipEntryReader entry) : entry_(std::move(entry)) {}
  // Fills up to `size` bytes; 0 at the end. Damaged data or a wrong CRC fail with
  // the reader's reason.
  Outcome<std::size_t> read(char* buffer, std::size_t size) { return entry_.read(buffer, size); }

 private:
  ZipEntryReader entry_;
};

class PackageReader {
 public:
  // Errors: "Failed to open zip: " (the file) or "Failed to read zip: " (the
  // central directory), each with the cause.
  static Outcome<PackageReader> open(const std::filesystem::path& path);

  // Opens the entry of exactly that name. Fails with the reader's reason when it
  // is absent, encrypted or compressed with an unsupported method.
  Outcome<PackageEntryStream> openEntry(std::string_view name);

  // The whole entry. Errors: "Missing entry '<name>': " when it cannot be found
  // or opened, "Failed to read entry '<name>': " when reading fails or the data
  // exceeds `maxBytes`.
  Outcome<std::string> readPackageEntry(std::string_view name, std::uint64_t maxBytes);

 private:
  explicit PackageReader(ZipReader archive) : archive_(std::move(archive)) {}
  ZipReader archive_;
};

}  // namespace kp
