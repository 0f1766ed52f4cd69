#include "zip_writer.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

#include "file_ops.h"
#include "zip_format.h"

namespace kp {
namespace {

constexpr std::size_t kBufferSize = 256 * 1024;
constexpr int kDeflateLevel = 6;
// The version of the format needed for Deflate, and for ZIP64 records.
constexpr std::uint16_t kVersion = 20;
constexpr std::uint16_t kVersionZip64 = 45;
// "Made by" Unix (with the version the record needs) and the permissions of a
// plain file (rw-r--r--). Info-ZIP's unzip takes the names of entries made by
// MS-DOS for the DOS code page, even with the UTF-8 flag set.
constexpr std::uint16_t madeBy(std::uint16_t version) { return (3 << 8) | version; }
constexpr std::uint32_t kExternalAttributes = 0100644u << 16;
// MS-DOS date and time of 1980-01-01 00:00:00.
constexpr std::uint16_t kDosDate1980 = 0x0021;
constexpr std::uint16_t kDosTimeMidnight = 0;
const char* const kEntryTooLarge =
    "the entry is too large for a ZIP archive entry without ZIP64 (4 GiB or more)";

ZipLimits bounded(ZipLimits limits) {
  // Above the defaults a value would be cut short in its field.
  const ZipLimits largest;
  limits.below32 = std::min(limits.below32, largest.below32);
  limits.below16 = std::min(limits.below16, largest.below16);
  return limits;
}

std::uint32_t crcOf(std::uint32_t crc, std::string_view bytes) {
  // crc32 takes a 32-bit length: larger pieces go in parts.
  while (!bytes.empty()) {
    const std::size_t n = std::min<std::size_t>(bytes.size(), 1u << 30);
    crc = static_cast<std::uint32_t>(
        ::crc32(crc, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(n)));
    bytes.remove_prefix(n);
  }
  return crc;
}

}  // namespace

struct ZipWriter::Deflater {
  z_stream stream{};
  bool ready = false;
  ~Deflater() {
    if (ready) ::deflateEnd(&stream);
  }
};

ZipWriter::ZipWriter(int fd, ZipLimits limits)
    : fd_(fd), limits_(bounded(limits)), buffer_(kBufferSize) {}

ZipWriter::~ZipWriter() = default;

Status ZipWriter::broken(std::string cause) {
  failed_ = true;
  return Failure{std::move(cause)};
}

Status ZipWriter::flush() {
  if (used_ == 0) return success();
  if (auto written = writeAll(fd_, std::string_view(buffer_.data(), used_)); !written)
    return broken("Write error: " + written.error());
  flushed_ += used_;
  used_ = 0;
  return success();
}

Status ZipWriter::append(std::string_view bytes) {
  while (!bytes.empty()) {
    if (used_ == buffer_.size()) {
      if (auto flushed = flush(); !flushed) return flushed;
    }
    const std::size_t n = std::min(bytes.size(), buffer_.size() - used_);
    std::memcpy(buffer_.data() + used_, bytes.data(), n);
    used_ += n;
    bytes.remove_prefix(n);
  }
  return success();
}

Status ZipWriter::beginEntry(std::string_view name, ZipMethod method) {
  if (failed_ || finished_ || inEntry_) return broken("the archive cannot take an entry now");
  if (name.empty()) return Failure{"Invalid argument"};
  if (name.find('\0') != std::string_view::npos || name.size() > 0xFFFF)
    return Failure{"Invalid argument"};
  if (names_.find(name) != names_.end()) return Failure{"File already exists"};

  Entry entry;
  entry.name = std::string(name);
  entry.method = method == ZipMethod::Deflate ? zip::kMethodDeflate : zip::kMethodStored;
  entry.crc = ::crc32(0, nullptr, 0);
  entry.headerOffset = position();

  if (method == ZipMethod::Deflate) {
    if (!deflater_) deflater_ = std::make_unique<Deflater>();
    z_stream& z = deflater_->stream;
    int result;
    if (deflater_->ready) {
      result = ::deflateReset(&z);
    } else {
      // Raw Deflate (negative window bits): the ZIP headers replace zlib's.
      result = ::deflateInit2(&z, kDeflateLevel, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
      deflater_->ready = result == Z_OK;
    }
    if (result != Z_OK) return broken("Zlib error: " + std::string(::zError(result)));
  }

  // The CRC and sizes (zero here) are set once the data is written.
  std::string header;
  zip::put32(header, zip::kLocalHeaderSig);
  zip::put16(header, kVersion);
  zip::put16(header, zip::kFlagUtf8);
  zip::put16(header, entry.method);
  zip::put16(header, kDosTimeMidnight);
  zip::put16(header, kDosDate1980);
  zip::put32(header, 0);  // CRC
  zip::put32(header, 0);  // compressed size
  zip::put32(header, 0);  // size
  zip::put16(header, static_cast<std::uint16_t>(name.size()));
  zip::put16(header, 0);  // extra field length
  header += name;
  if (auto written = append(header); !written) return written;

  names_.insert(entry.name);
  entries_.push_back(std::move(entry));
  inEntry_ = true;
  return success();
}

Status ZipWriter::deflateInto(std::string_view bytes, bool finish) {
  z_stream& z = deflater_->stream;
  Entry& entry = entries_.back();
  // zlib takes 32-bit lengths: large pieces go in parts.
  for (;;) {
    const std::size_t piece = std::min<std::size_t>(bytes.size(), 1u << 30);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    z.avail_in = static_cast<uInt>(piece);
    const bool last = finish && piece == bytes.size();
    for (;;) {
      if (used_ == buffer_.size()) {
        if (auto flushed = flush(); !flushed) return flushed;
      }
      z.next_out = reinterpret_cast<Bytef*>(buffer_.data() + used_);
      z.avail_out = static_cast<uInt>(buffer_.size() - used_);
      const int result = ::deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
      const std::size_t produced = buffer_.size() - used_ - z.avail_out;
      used_ += produced;
      entry.compressedSize += produced;
      if (entry.compressedSize >= limits_.below32) return broken(kEntryTooLarge);
      if (result == Z_STREAM_END) return success();
      if (result != Z_OK && result != Z_BUF_ERROR)
        return broken("Zlib error: " + std::string(::zError(result)));
      // Deflate is done with this piece once it has taken all of it and left
      // room in the output (with Z_FINISH it ends with Z_STREAM_END instead).
      if (z.avail_in == 0 && z.avail_out > 0) {
        if (!last) break;
        if (produced == 0) return broken("Zlib error: " + std::string(::zError(Z_BUF_ERROR)));
      }
    }
    bytes.remove_prefix(piece);
    if (bytes.empty() && !finish) return success();
  }
}

Status ZipWriter::write(std::string_view bytes) {
  if (failed_ || !inEntry_) return broken("the archive cannot take data now");
  if (bytes.empty()) return success();
  Entry& entry = entries_.back();
  entry.size += bytes.size();
  if (entry.size >= limits_.below32) return broken(kEntryTooLarge);
  entry.crc = crcOf(entry.crc, bytes);
  if (entry.method == zip::kMethodDeflate) return deflateInto(bytes, false);
  entry.compressedSize += bytes.size();
  return append(bytes);
}

Status ZipWriter::patchLocalHeader(const Entry& entry) {
  char fields[12];
  zip::set32(fields, entry.crc);
  zip::set32(fields + 4, static_cast<std::uint32_t>(entry.compressedSize));
  zip::set32(fields + 8, static_cast<std::uint32_t>(entry.size));
  const std::uint64_t at = entry.headerOffset + 14;
  if (at >= flushed_) {
    // The header is still in the buffer (a small entry): no going back in the file.
    std::memcpy(buffer_.data() + (at - flushed_), fields, sizeof fields);
    return success();
  }
  if (auto flushed = flush(); !flushed) return flushed;
  Status done = seekTo(fd_, at);
  if (done) done = writeAll(fd_, std::string_view(fields, sizeof fields));
  if (done) done = seekTo(fd_, flushed_);
  if (!done) return broken("Write error: " + done.error());
  return success();
}

Status ZipWriter::endEntry() {
  if (failed_ || !inEntry_) return broken("the archive has no entry to end");
  Entry& entry = entries_.back();
  if (entry.method == zip::kMethodDeflate) {
    if (auto finished = deflateInto({}, true); !finished) return finished;
  }
  if (auto patched = patchLocalHeader(entry); !patched) return patched;
  inEntry_ = false;
  return success();
}

std::string ZipWriter::centralRecord(const Entry& entry) const {
  // Only the offset of the local header can need ZIP64: the sizes of an entry
  // never do.
  const bool offsetZip64 = entry.headerOffset >= limits_.below32;
  const std::uint16_t version = offsetZip64 ? kVersionZip64 : kVersion;
  std::string extra;
  if (offsetZip64) {
    zip::put16(extra, zip::kZip64ExtraId);
    zip::put16(extra, 8);
    zip::put64(extra, entry.headerOffset);
  }
  std::string record;
  zip::put32(record, zip::kCentralHeaderSig);
  zip::put16(record, madeBy(version));
  zip::put16(record, version);  // needed to extract
  zip::put16(record, zip::kFlagUtf8);
  zip::put16(record, entry.method);
  zip::put16(record, kDosTimeMidnight);
  zip::put16(record, kDosDate1980);
  zip::put32(record, entry.crc);
  zip::put32(record, static_cast<std::uint32_t>(entry.compressedSize));
  zip::put32(record, static_cast<std::uint32_t>(entry.size));
  zip::put16(record, static_cast<std::uint16_t>(entry.name.size()));
  zip::put16(record, static_cast<std::uint16_t>(extra.size()));
  zip::put16(record, 0);  // comment length
  zip::put16(record, 0);  // disk number
  zip::put16(record, 0);  // internal attributes
  zip::put32(record, kExternalAttributes);
  zip::put32(record,
             offsetZip64 ? zip::kZip64Marker32 : static_cast<std::uint32_t>(entry.headerOffset));
  record += entry.name;
  record += extra;
  return record;
}

Status ZipWriter::appendEndRecords(std::uint64_t directoryOffset, std::uint64_t directorySize,
                                   std::string_view comment) {
  const std::uint64_t count = entries_.size();
  const bool countZip64 = count >= limits_.below16;
  const bool sizeZip64 = directorySize >= limits_.below32;
  const bool offsetZip64 = directoryOffset >= limits_.below32;
  std::string end;
  if (countZip64 || sizeZip64 || offsetZip64) {
    // The ZIP64 end record holds all three values whole; the locator after it
    // tells readers where it starts.
    const std::uint64_t recordOffset = position();
    zip::put32(end, zip::kZip64EndSig);
    zip::put64(end, zip::kZip64EndSize - 12);  // the size of the rest of the record
    zip::put16(end, madeBy(kVersionZip64));
    zip::put16(end, kVersionZip64);  // needed to extract
    zip::put32(end, 0);              // this disk
    zip::put32(end, 0);              // disk of the central directory
    zip::put64(end, count);          // entries on this disk
    zip::put64(end, count);
    zip::put64(end, directorySize);
    zip::put64(end, directoryOffset);
    zip::put32(end, zip::kZip64LocatorSig);
    zip::put32(end, 0);  // disk of the ZIP64 end record
    zip::put64(end, recordOffset);
    zip::put32(end, 1);  // disks in all
  }
  // The fields of the end record that overflow hold the marker values that
  // send readers to the ZIP64 end record.
  const auto count16 = countZip64 ? zip::kZip64Marker16 : static_cast<std::uint16_t>(count);
  zip::put32(end, zip::kEndSig);
  zip::put16(end, 0);  // this disk
  zip::put16(end, 0);  // disk of the central directory
  zip::put16(end, count16);
  zip::put16(end, count16);
  zip::put32(end, sizeZip64 ? zip::kZip64Marker32 : static_cast<std::uint32_t>(directorySize));
  zip::put32(end, offsetZip64 ? zip::kZip64Marker32 : static_cast<std::uint32_t>(directoryOffset));
  zip::put16(end, static_cast<std::uint16_t>(comment.size()));
  end += comment;
  return append(end);
}

Status ZipWriter::finish(std::string_view comment) {
  if (failed_ || finished_ || inEntry_) return broken("the archive cannot be finished now");
  if (comment.size() > zip::kMaxCommentSize) return Failure{"Invalid argument"};
  const std::uint64_t directoryOffset = position();
  for (const Entry& entry : entries_) {
    if (auto written = append(centralRecord(entry)); !written) return written;
  }
  const std::uint64_t directorySize = position() - directoryOffset;
  if (auto written = appendEndRecords(directoryOffset, directorySize, comment); !written)
    return written;
  if (auto flushed = flush(); !flushed) return flushed;
  finished_ = true;
  return success();
}

}  // namespace kp
