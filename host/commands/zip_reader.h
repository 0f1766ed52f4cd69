// Reads a ZIP archive from an open file: the end record (found behind an
// archive comment too), ZIP64 end records and extra fields, the central
// directory, and the data of Stored and Deflate entries streamed in pieces with
// their CRC and size checked at the end. Untrusted fields never decide how much
// is allocated beyond what the file itself holds, and every malformed archive
// is an error value.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "file_ops.h"
#include "outcome.h"

namespace kp {

// An entry as the central directory describes it.
struct ZipEntryInfo {
  std::string name;
  std::uint16_t flags = 0;
  std::uint16_t method = 0;
  std::uint32_t crc = 0;
  std::uint64_t compressedSize = 0;
  std::uint64_t size = 0;
  std::uint64_t headerOffset = 0;  // of the local header
  // Where the next entry's local header (or the central directory) starts: the
  // entry's data must end before it.
  std::uint64_t limit = 0;
};

// The data of one entry, read in pieces.
class ZipEntryReader {
 public:
  ZipEntryReader(ZipEntryReader&&) noexcept;
  ZipEntryReader& operator=(ZipEntryReader&&) noexcept;
  ~ZipEntryReader();

  // Fills up to `size` bytes; 0 at the end, which is reached only once the CRC
  // and the size matched the central directory ("CRC error" otherwise).
  // Damaged data fails every call from then on.
  Outcome<std::size_t> read(char* buffer, std::size_t size);

 private:
  friend class ZipReader;
  struct State;
  explicit ZipEntryReader(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

class ZipReader {
 public:
  // Reads the directory of the archive in `file`. Fails with "Not a zip
  // archive" when there is no end record, and with the reason when the records
  // are damaged or inconsistent (entries of another disk, offsets outside the
  // archive or overlapping, more entries than the directory can hold, two
  // entries of one name, a name with a NUL byte).
  static Outcome<ZipReader> open(FileHandle file);

  const std::vector<ZipEntryInfo>& entries() const { return entries_; }
  const std::string& comment() const { return comment_; }
  // The entry of exactly that name, or null.
  const ZipEntryInfo* find(std::string_view name) const;

  // Opens an entry for reading after checking its local header against the
  // central directory. Fails with "No such file" for an absent name, and for
  // encrypted entries, methods other than Stored and Deflate, and a local
  // header that disagrees with the directory.
  Outcome<ZipEntryReader> openEntry(std::string_view name) const;
  Outcome<ZipEntryReader> openEntry(const ZipEntryInfo& entry) const;

 private:
  ZipReader() = default;
  std::shared_ptr<const FileHandle> file_;
  std::vector<ZipEntryInfo> entries_;
  std::map<std::string, std::size_t, std::less<>> byName_;
  std::string comment_;
};

}  // namespace kp
