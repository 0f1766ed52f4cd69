// Writes a ZIP archive into an open file, one entry after the other, each
// streamed through in pieces: Stored or raw Deflate (level 6), UTF-8 names,
// every entry dated 1980-01-01 00:00, sizes and CRC in the local header (set by
// going back once the entry's data is written, so no data descriptors), then
// the central directory and the end record.
//
// Entries never use ZIP64: an entry of 4 GiB or more (its data or its
// compressed data) is refused. The archive as a whole may pass 4 GiB or hold
// 65535 entries or more: then a local header's offset that does not fit 32 bits
// goes into a ZIP64 extra field of its central directory record, and a central
// directory whose offset, size or entry count does not fit is described by a
// ZIP64 end record and locator before the end record. "Version needed to
// extract" is 4.5 only on records that use ZIP64; an archive that needs none is
// the plain ZIP it always was.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "outcome.h"

namespace kp {

enum class ZipMethod { Stored, Deflate };

// What the fields without ZIP64 hold: a size or offset below `below32`, an
// entry count below `below16` (the all-ones values mark a ZIP64 field). Tests
// pass smaller limits so that a small archive takes the ZIP64 paths; larger
// ones than these defaults are lowered to them.
struct ZipLimits {
  std::uint64_t below32 = 0xFFFFFFFF;
  std::uint64_t below16 = 0xFFFF;
};

class ZipWriter {
 public:
  // Writes from the start of the empty file `fd`, which stays the caller's to
  // close. The archive is complete only once finish() succeeded.
  explicit ZipWriter(int fd, ZipLimits limits = {});
  ~ZipWriter();
  ZipWriter(const ZipWriter&) = delete;
  ZipWriter& operator=(const ZipWriter&) = delete;

  // Starts an entry (a previous one must have ended). Refuses an empty name, a
  // name with a NUL byte or longer than 65535 bytes, and a name already in the
  // archive ("File already exists").
  Status beginEntry(std::string_view name, ZipMethod method);
  // Adds data to the started entry. An entry whose data or compressed data
  // reaches 4 GiB fails here (or in endEntry), and the writer with it.
  Status write(std::string_view bytes);
  // Ends the started entry.
  Status endEntry();
  // Writes the central directory and the end records with `comment`.
  Status finish(std::string_view comment = {});

  // Failed writes to the file read "Write error: <cause>"; after any failure
  // every further call fails.

 private:
  struct Entry {
    std::string name;
    std::uint16_t method = 0;
    std::uint32_t crc = 0;
    std::uint64_t compressedSize = 0;
    std::uint64_t size = 0;
    std::uint64_t headerOffset = 0;
  };
  struct Deflater;

  std::uint64_t position() const { return flushed_ + used_; }
  Status append(std::string_view bytes);
  Status flush();
  Status deflateInto(std::string_view bytes, bool finish);
  Status patchLocalHeader(const Entry& entry);
  std::string centralRecord(const Entry& entry) const;
  Status appendEndRecords(std::uint64_t directoryOffset, std::uint64_t directorySize,
                          std::string_view comment);
  Status broken(std::string cause);

  int fd_;
  ZipLimits limits_;
  std::vector<char> buffer_;
  std::size_t used_ = 0;
  std::uint64_t flushed_ = 0;  // bytes written to the file so far
  std::vector<Entry> entries_;
  std::set<std::string, std::less<>> names_;
  std::unique_ptr<Deflater> deflater_;
  bool inEntry_ = false;
  bool finished_ = false;
  bool failed_ = false;
};

}  // namespace kp
