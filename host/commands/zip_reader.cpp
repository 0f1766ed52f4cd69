/*
 * Opens a ZIP archive through its central directory and hands out entries as checked byte streams.
 * ZipReader::open finds the end records, loads and parses the directory, and gives each entry a
 * limit for its data. openEntry then compares the entry's local header with the directory and
 * prepares the state that ZipEntryReader::read works on. Each read returns a piece of stored or
 * inflated data and adds it to a running size and CRC, which are compared with the directory's at
 * the end, so contents are confirmed only once read has returned 0 for a non-empty buffer.
 */
#include "zip_reader.h"

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <optional>

#include "zip_format.h"

namespace kp {
namespace {

// The central directory is read into memory whole: beyond this size (about a
// million entries) an archive is refused rather than read.
constexpr std::uint64_t kMaxDirectoryBytes = 64u << 20;
// The most compressed input held in memory at once for one entry.
constexpr std::size_t kInputChunk = 64 * 1024;

const char* const kNotZip = "Not a zip archive";
const char* const kEndsEarly = "Premature end of file";

// Reads exactly `size` bytes at `offset`.
Status readExactly(const FileHandle& file, std::uint64_t offset, char* buffer, std::size_t size) {
  // A read may bring fewer bytes than asked for, so the loop advances by what came. Getting 0
  // while bytes are still wanted means the file ended; a `size` of 0 succeeds without reading.
  while (size > 0) {
    auto n = readAt(file, offset, buffer, size);
    if (!n) return Failure{"Read error: " + n.error()};
    if (*n == 0) return Failure{kEndsEarly};
    offset += *n;
    buffer += *n;
    size -= *n;
  }
  return success();
}

// Continues the checksum `crc` over more data, so the result does not depend on how the data is
// cut into pieces. zlib takes the length as uInt, which can be narrower than size_t; pieces of at
// most 1 GiB always fit.
std::uint32_t crcOf(std::uint32_t crc, const char* data, std::size_t size) {
  while (size > 0) {
    const std::size_t n = std::min<std::size_t>(size, 1u << 30);
    crc = static_cast<std::uint32_t>(
        ::crc32(crc, reinterpret_cast<const Bytef*>(data), static_cast<uInt>(n)));
    data += n;
    size -= n;
  }
  return crc;
}

// Where the end record starts in `tail` (the last bytes of a file of
// `fileSize` bytes): searched from the back, as the archive comment before it
// may hold anything. A record whose comment reaches exactly the end of the file
// wins; otherwise the last one whose comment fits (bytes appended after an
// archive are tolerated).
std::optional<std::size_t> findEndRecord(const std::string& tail) {
  std::optional<std::size_t> fitting;
  // `tail` must hold at least 22 bytes, or the subtraction would wrap; readEndRecords refuses
  // smaller files first. The decrement in the condition makes the first position tried tail.size()
  // - 22 and the last one 0.
  for (std::size_t at = tail.size() - zip::kEndSize + 1; at-- > 0;) {
    if (zip::get32(tail.data() + at) != zip::kEndSig) continue;
    const std::size_t commentSize = zip::get16(tail.data() + at + 20);
    const std::size_t end = at + zip::kEndSize + commentSize;
    // In a tail of 100 bytes, a signature at 70 with a comment length of 8 gives 70 + 22 + 8 = 100
    // and wins at once. With a length of 3 it ends at 95 and is only remembered while the search
    // goes on towards the front.
    if (end == tail.size()) return at;
    if (end < tail.size() && !fitting) fitting = at;
  }
  return fitting;
}

// The place and size of the central directory, from the end records.
struct Directory {
  std::uint64_t offset = 0;
  std::uint64_t size = 0;
  std::uint64_t count = 0;
  std::uint64_t end = 0;  // where the records after it begin
  std::string comment;
};

Outcome<Directory> readEndRecords(const FileHandle& file, std::uint64_t fileSize) {
  if (fileSize < zip::kEndSize) return Failure{kNotZip};
  const std::size_t tailSize = static_cast<std::size_t>(
      std::min<std::uint64_t>(fileSize, zip::kEndSize + zip::kMaxCommentSize));
  // Long enough for an end record with the longest possible comment, or the whole file if that is
  // shorter.
  std::string tail(tailSize, '\0');
  const std::uint64_t tailStart = fileSize - tailSize;
  if (auto read = readExactly(file, tailStart, tail.data(), tail.size()); !read)
    return Failure{read.error()};
  const auto found = findEndRecord(tail);
  if (!found) return Failure{kNotZip};
  const char* end = tail.data() + *found;
  const std::uint64_t endOffset = tailStart + *found;

  Directory dir;
  const std::uint16_t disk = zip::get16(end + 4);
  const std::uint16_t directoryDisk = zip::get16(end + 6);
  const std::uint16_t countHere = zip::get16(end + 8);
  dir.count = zip::get16(end + 10);
  dir.size = zip::get32(end + 12);
  dir.offset = zip::get32(end + 16);
  // The comment lies inside `tail`, because findEndRecord returns only records whose comment fits
  // there.
  dir.comment.assign(end + zip::kEndSize, zip::get16(end + 20));
  dir.end = endOffset;
  // Only noted here, not acted on: in a ZIP64 archive these 16-bit fields may hold markers, and
  // the answer is replaced below from the 64-bit record.
  bool oneDisk = disk == 0 && directoryDisk == 0 && countHere == dir.count;

  // A ZIP64 locator right before the end record points to the ZIP64 end
  // record, whose 64-bit fields replace those of the end record.
  if (endOffset >= zip::kZip64LocatorSize) {
    // The locator has a fixed size and sits directly before the end record, so its place is
    // computed. If the signature is not there, these bytes belong to something else and the end
    // record's own values stand.
    const std::uint64_t locatorOffset = endOffset - zip::kZip64LocatorSize;
    char locator[zip::kZip64LocatorSize];
    if (auto read = readExactly(file, locatorOffset, locator, sizeof locator); !read)
      return Failure{read.error()};
    if (zip::get32(locator) == zip::kZip64LocatorSig) {
      const std::uint32_t recordDisk = zip::get32(locator + 4);
      const std::uint64_t recordOffset = zip::get64(locator + 8);
      const std::uint32_t disks = zip::get32(locator + 16);
      if (recordDisk != 0 || disks > 1) return Failure{"Multi-disk zip archives not supported"};
      // The first comparison keeps the subtraction from wrapping. The second demands room for the
      // 56 fixed bytes between the record's start and the locator.
      if (recordOffset > locatorOffset || locatorOffset - recordOffset < zip::kZip64EndSize)
        return Failure{"the ZIP64 end record lies outside the archive"};
      char record[zip::kZip64EndSize];
      if (auto read = readExactly(file, recordOffset, record, sizeof record); !read)
        return Failure{read.error()};
      if (zip::get32(record) != zip::kZip64EndSig)
        return Failure{"the ZIP64 end record is missing"};
      const std::uint32_t disk64 = zip::get32(record + 16);
      const std::uint32_t directoryDisk64 = zip::get32(record + 20);
      const std::uint64_t countHere64 = zip::get64(record + 24);
      dir.count = zip::get64(record + 32);
      dir.size = zip::get64(record + 40);
      dir.offset = zip::get64(record + 48);
      // The ZIP64 record stands between the directory and the end record, so the directory must
      // now end before it.
      dir.end = recordOffset;
      oneDisk = disk64 == 0 && directoryDisk64 == 0 && countHere64 == dir.count;
    }
  }
  if (!oneDisk) return Failure{"Multi-disk zip archives not supported"};
  // Compared by subtraction because offset + size could wrap with 64-bit values from the file.
  // With `end` 1000 and `offset` 900, a size of 200 is refused as only 100 bytes remain.
  if (dir.offset > dir.end || dir.size > dir.end - dir.offset)
    return Failure{"the central directory lies outside the archive"};
  // Each record takes at least its fixed part.
  if (dir.count > dir.size / zip::kCentralHeaderSize)
    return Failure{"the archive claims more entries than its central directory holds"};
  // Checked before open allocates a buffer of this size.
  if (dir.size > kMaxDirectoryBytes) return Failure{"the central directory is too large"};
  return dir;
}

// Takes the values marked as held in the ZIP64 extra field from it, in the
// order the format gives them.
Status applyZip64Extra(std::string_view extra, ZipEntryInfo& entry, bool diskMarked) {
  // The ZIP64 field holds values only for marked fields, without gaps, so these marks decide what
  // each 8-byte value in it means.
  const bool sizeMarked = entry.size == zip::kZip64Marker32;
  const bool compressedMarked = entry.compressedSize == zip::kZip64Marker32;
  const bool offsetMarked = entry.headerOffset == zip::kZip64Marker32;
  while (!extra.empty()) {
    // Every extra field starts with a 2-byte id and a 2-byte length. Both the header and the
    // announced data must be present before the view is cut.
    if (extra.size() < 4) return Failure{"an entry's extra field is damaged"};
    const std::uint16_t id = zip::get16(extra.data());
    const std::uint16_t size = zip::get16(extra.data() + 2);
    if (extra.size() - 4 < size) return Failure{"an entry's extra field is damaged"};
    std::string_view data = extra.substr(4, size);
    extra.remove_prefix(4 + static_cast<std::size_t>(size));
    if (id != zip::kZip64ExtraId) continue;
    // Takes the next 8 bytes from the front of the field. If size and offset are marked but the
    // compressed size is not, size comes from bytes 0 to 7 and offset from bytes 8 to 15.
    auto take64 = [&data](std::uint64_t& field) {
      if (data.size() < 8) return false;
      field = zip::get64(data.data());
      data.remove_prefix(8);
      return true;
    };
    if (sizeMarked && !take64(entry.size)) return Failure{"an entry's ZIP64 field is too short"};
    if (compressedMarked && !take64(entry.compressedSize))
      return Failure{"an entry's ZIP64 field is too short"};
    if (offsetMarked && !take64(entry.headerOffset))
      return Failure{"an entry's ZIP64 field is too short"};
    if (diskMarked) {
      if (data.size() < 4) return Failure{"an entry's ZIP64 field is too short"};
      if (zip::get32(data.data()) != 0) return Failure{"Multi-disk zip archives not supported"};
    }
    // The first ZIP64 field settles the entry; extra fields after it are not examined.
    return success();
  }
  // Without a ZIP64 field a marked disk number cannot be resolved and the entry is refused, while
  // a size or offset equal to the marker is kept as the literal value 4294967295.
  if (diskMarked) return Failure{"Multi-disk zip archives not supported"};
  return success();
}

Outcome<std::vector<ZipEntryInfo>> parseDirectory(const std::string& bytes, std::uint64_t count) {
  std::vector<ZipEntryInfo> entries;
  std::size_t at = 0;
  for (std::uint64_t i = 0; i < count; ++i) {
    // `at` advances only past records that were checked to fit, so it never exceeds the buffer's
    // size and the subtraction cannot wrap.
    if (bytes.size() - at < zip::kCentralHeaderSize)
      return Failure{"the central directory ends early"};
    const char* record = bytes.data() + at;
    if (zip::get32(record) != zip::kCentralHeaderSig)
      return Failure{"the central directory is damaged"};
    ZipEntryInfo entry;
    entry.flags = zip::get16(record + 8);
    entry.method = zip::get16(record + 10);
    entry.crc = zip::get32(record + 16);
    entry.compressedSize = zip::get32(record + 20);
    entry.size = zip::get32(record + 24);
    const std::size_t nameSize = zip::get16(record + 28);
    const std::size_t extraSize = zip::get16(record + 30);
    const std::size_t commentSize = zip::get16(record + 32);
    const std::uint16_t disk = zip::get16(record + 34);
    entry.headerOffset = zip::get32(record + 42);
    // Three 16-bit lengths add up to at most 196605, so the sum cannot overflow. It must be
    // checked against the remaining bytes before the name and extra field are read.
    const std::size_t variable = nameSize + extraSize + commentSize;
    if (bytes.size() - at - zip::kCentralHeaderSize < variable)
      return Failure{"the central directory ends early"};
    entry.name.assign(record + zip::kCentralHeaderSize, nameSize);
    // Code that treats the name as a C string would stop at the NUL and see a different name.
    if (entry.name.find('\0') != std::string::npos)
      return Failure{"an entry name contains a NUL character"};
    const std::string_view extra(record + zip::kCentralHeaderSize + nameSize, extraSize);
    if (disk != 0 && disk != zip::kZip64Marker16)
      return Failure{"Multi-disk zip archives not supported"};
    // A marked disk number is not judged here; applyZip64Extra looks up the real one.
    if (auto applied = applyZip64Extra(extra, entry, disk == zip::kZip64Marker16); !applied)
      return Failure{applied.error()};
    entries.push_back(std::move(entry));
    at += zip::kCentralHeaderSize + variable;
  }
  return entries;
}

// Gives every entry the offset its data must end before, and refuses entries
// that start outside the archive's data or share their start with another.
Status setLimits(std::vector<ZipEntryInfo>& entries, std::uint64_t directoryOffset) {
  // Indices are sorted instead of the entries, which therefore keep the order of the directory.
  std::vector<std::size_t> order(entries.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(), [&entries](std::size_t a, std::size_t b) {
    return entries[a].headerOffset < entries[b].headerOffset;
  });
  for (std::size_t k = 0; k < order.size(); ++k) {
    ZipEntryInfo& entry = entries[order[k]];
    // With entries starting at 0 and 500 and the directory at 1200, the limits are 500 and 1200.
    // Two entries with one start leave the first of them no room, less than the 30 bytes of a
    // local header, so the check below refuses them. Its first comparison keeps the later
    // subtractions from wrapping.
    entry.limit = k + 1 < order.size() ? entries[order[k + 1]].headerOffset : directoryOffset;
    // The fixed header and the name alone must fit before the limit; the
    // extra field and the data are checked when the entry is opened.
    if (entry.headerOffset > entry.limit ||
        entry.limit - entry.headerOffset < zip::kLocalHeaderSize + entry.name.size() ||
        entry.limit - entry.headerOffset - zip::kLocalHeaderSize - entry.name.size() <
            entry.compressedSize)
      return Failure{"an entry's data lies outside the archive or overlaps another entry"};
  }
  return success();
}

}  // namespace

// The progress of one entry's reading. It lives on the heap behind a unique_ptr, so moving the
// ZipEntryReader leaves `stream` at its address, which matters because zlib's inflate state points
// back to its z_stream.
struct ZipEntryReader::State {
  std::shared_ptr<const FileHandle> file;
  bool deflated = false;
  std::uint32_t expectedCrc = 0;
  std::uint64_t expectedSize = 0;
  std::uint64_t offset = 0;          // of the next compressed byte in the file
  std::uint64_t compressedLeft = 0;  // compressed bytes not read from the file yet
  std::uint64_t produced = 0;
  std::uint32_t crc = 0;
  bool streamEnded = false;
  bool done = false;
  // Once set, every later read reports the same failure again.
  std::optional<std::string> failure;

  z_stream stream{};
  // Set only after inflateInit2 succeeded, so that the destructor never ends a stream that was not
  // started.
  bool inflating = false;
  // `stream.next_in` points into this buffer, so it is sized once in openEntry and refilled only
  // when its input is used up.
  std::vector<char> input;

  ~State() {
    if (inflating) ::inflateEnd(&stream);
  }

  Outcome<std::size_t> fail(std::string cause) {
    failure = cause;
    return Failure{std::move(cause)};
  }

  // Reached when no more data is to come, also for an empty entry. The 0 it returns is the end
  // mark for the caller, and `done` lets later reads repeat it without checking again.
  Outcome<std::size_t> finish() {
    if (produced != expectedSize) return fail("the entry's size differs from the directory's");
    if (crc != expectedCrc) return fail("CRC error");
    done = true;
    return std::size_t{0};
  }

  Outcome<std::size_t> readStored(char* buffer, std::size_t size) {
    const std::size_t want =
        static_cast<std::size_t>(std::min<std::uint64_t>(size, compressedLeft));
    // read has already dealt with a `size` of 0, so nothing wanted means that no compressed bytes
    // are left.
    if (want == 0) return finish();
    auto n = readAt(*file, offset, buffer, want);
    if (!n) return fail("Read error: " + n.error());
    if (*n == 0) return fail(kEndsEarly);
    offset += *n;
    compressedLeft -= *n;
    produced += *n;
    crc = crcOf(crc, buffer, *n);
    return *n;
  }

  Outcome<std::size_t> readDeflated(char* buffer, std::size_t size) {
    // Goes round until there is output to return, the entry is finished or an error appears, since
    // inflate may consume input without producing any bytes. Returning 0 in such a case would look
    // like the end of the entry.
    for (;;) {
      if (streamEnded) return finish();
      if (stream.avail_in == 0 && compressedLeft > 0) {
        const std::size_t want =
            static_cast<std::size_t>(std::min<std::uint64_t>(input.size(), compressedLeft));
        auto n = readAt(*file, offset, input.data(), want);
        if (!n) return fail("Read error: " + n.error());
        if (*n == 0) return fail(kEndsEarly);
        offset += *n;
        compressedLeft -= *n;
        stream.next_in = reinterpret_cast<Bytef*>(input.data());
        stream.avail_in = static_cast<uInt>(*n);
      }
      // avail_out is a uInt; what does not fit in one call is left for the next read.
      const std::size_t room = std::min<std::size_t>(size, UINT_MAX);
      stream.next_out = reinterpret_cast<Bytef*>(buffer);
      stream.avail_out = static_cast<uInt>(room);
      const uInt inputBefore = stream.avail_in;
      // Z_BUF_ERROR only says that no progress was possible with these buffers, so it is let
      // through; the checks at the end of the loop tell missing input from damaged data.
      const int result = ::inflate(&stream, Z_NO_FLUSH);
      const std::size_t got = room - stream.avail_out;
      if (result == Z_STREAM_END) {
        // Only noted here, since the last output can arrive in the same call. Those bytes are
        // returned first, and the next round or the next read runs finish.
        streamEnded = true;
      } else if (result == Z_NEED_DICT || result == Z_DATA_ERROR) {
        return fail("Zlib error: data error");
      } else if (result == Z_MEM_ERROR) {
        return fail("Zlib error: out of memory");
      } else if (result != Z_OK && result != Z_BUF_ERROR) {
        return fail("Zlib error: " + std::string(::zError(result)));
      }
      produced += got;
      // Inflating stops where the directory says the data ends, so a small
      // entry cannot unpack into more than it claims.
      if (produced > expectedSize) return fail("the entry's size differs from the directory's");
      crc = crcOf(crc, buffer, got);
      if (got > 0) return got;
      if (streamEnded) continue;
      // Input and file are both used up, yet Deflate has not signalled its end. If compressed
      // bytes remain in the file, the next round refills the buffer instead.
      if (stream.avail_in == 0 && compressedLeft == 0)
        return fail("the compressed data ends early");
      if (stream.avail_in == inputBefore && stream.avail_in > 0)
        return fail("Zlib error: data error");  // no progress on the data given
    }
  }
};

ZipEntryReader::ZipEntryReader(std::unique_ptr<State> state) : state_(std::move(state)) {}
// The moves and the destructor are defaulted here, where State is a complete type, as unique_ptr
// needs that to delete it. A moved-from reader has no state, and read must not be called on it.
ZipEntryReader::ZipEntryReader(ZipEntryReader&&) noexcept = default;
ZipEntryReader& ZipEntryReader::operator=(ZipEntryReader&&) noexcept = default;
ZipEntryReader::~ZipEntryReader() = default;

Outcome<std::size_t> ZipEntryReader::read(char* buffer, std::size_t size) {
  State& s = *state_;
  if (s.failure) return Failure{*s.failure};
  // A `size` of 0 also yields 0 but does not finish the entry, so only a 0 for a non-empty buffer
  // means the end.
  if (s.done || size == 0) return std::size_t{0};
  return s.deflated ? s.readDeflated(buffer, size) : s.readStored(buffer, size);
}

Outcome<ZipReader> ZipReader::open(FileHandle file) {
  auto identity = fileIdentity(file);
  if (!identity) return Failure{"Read error: " + identity.error()};
  auto dir = readEndRecords(file, identity->size);
  if (!dir) return Failure{dir.error()};

  // readEndRecords has limited the size to 64 MiB, so the cast loses nothing.
  std::string bytes(static_cast<std::size_t>(dir->size), '\0');
  if (auto read = readExactly(file, dir->offset, bytes.data(), bytes.size()); !read)
    return Failure{read.error()};
  auto entries = parseDirectory(bytes, dir->count);
  if (!entries) return Failure{entries.error()};
  if (auto limited = setLimits(*entries, dir->offset); !limited) return Failure{limited.error()};

  ZipReader reader;
  // The map stores positions in the vector, which stay right when the vector is moved into the
  // reader afterwards.
  for (std::size_t i = 0; i < entries->size(); ++i) {
    // Readers differ in which of two entries of one name they take: such an
    // archive could show one tool other contents than another.
    if (!reader.byName_.emplace((*entries)[i].name, i).second)
      return Failure{"two entries have the same name"};
  }
  reader.entries_ = std::move(*entries);
  reader.comment_ = std::move(dir->comment);
  // Shared ownership lets an entry reader go on reading after the ZipReader is gone.
  reader.file_ = std::make_shared<const FileHandle>(std::move(file));
  return reader;
}

const ZipEntryInfo* ZipReader::find(std::string_view name) const {
  const auto it = byName_.find(name);
  // The pointer leads into `entries_`, so it is valid only as long as those elements are.
  return it == byName_.end() ? nullptr : &entries_[it->second];
}

Outcome<ZipEntryReader> ZipReader::openEntry(std::string_view name) const {
  const ZipEntryInfo* entry = find(name);
  if (entry == nullptr) return Failure{"No such file"};
  return openEntry(*entry);
}

// `entry` must come from this reader, as its offset and limit refer to this file. What the
// directory alone can rule out is refused before anything is read.
Outcome<ZipEntryReader> ZipReader::openEntry(const ZipEntryInfo& entry) const {
  if (entry.flags & (zip::kFlagEncrypted | zip::kFlagStrongEncryption))
    return Failure{"Encrypted entries are not supported"};
  if (entry.method != zip::kMethodStored && entry.method != zip::kMethodDeflate)
    return Failure{"Compression method not supported"};
  // Stored data is the content itself, so both sizes count the same bytes.
  if (entry.method == zip::kMethodStored && entry.compressedSize != entry.size)
    return Failure{"a stored entry's sizes differ"};

  // The local header must describe the same entry: a reader going by the local
  // headers alone would otherwise see another name, method or data.
  char header[zip::kLocalHeaderSize];
  if (auto read = readExactly(*file_, entry.headerOffset, header, sizeof header); !read)
    return Failure{read.error()};
  if (zip::get32(header) != zip::kLocalHeaderSig)
    return Failure{"an entry's local header is missing"};
  const std::uint16_t flags = zip::get16(header + 6);
  const std::uint16_t method = zip::get16(header + 8);
  const std::uint32_t crc = zip::get32(header + 14);
  const std::uint32_t compressedSize = zip::get32(header + 18);
  const std::uint32_t size = zip::get32(header + 22);
  const std::size_t nameSize = zip::get16(header + 26);
  const std::size_t extraSize = zip::get16(header + 28);
  const char* const kDisagrees = "an entry's local header disagrees with the central directory";
  if (method != entry.method ||
      (flags & zip::kFlagEncrypted) != (entry.flags & zip::kFlagEncrypted) ||
      nameSize != entry.name.size())
    return Failure{kDisagrees};
  // With the flag set, the CRC and sizes follow the data, so the local fields are not compared and
  // the directory's values are used.
  if (!(flags & zip::kFlagDataDescriptor)) {
    // Without a data descriptor the local sizes are the real ones (unless they
    // are in the local ZIP64 field).
    if (crc != entry.crc) return Failure{kDisagrees};
    if (compressedSize != zip::kZip64Marker32 && compressedSize != entry.compressedSize)
      return Failure{kDisagrees};
    if (size != zip::kZip64Marker32 && size != entry.size) return Failure{kDisagrees};
  }
  // The extra length comes from the local header, as it may differ from the one in the directory.
  // A header at 100 with a 5-byte name and 20 extra bytes puts the data at 100 + 30 + 5 + 20 =
  // 155; with a limit of 400, up to 245 compressed bytes fit.
  const std::uint64_t dataOffset =
      entry.headerOffset + zip::kLocalHeaderSize + nameSize + extraSize;
  if (dataOffset > entry.limit || entry.limit - dataOffset < entry.compressedSize)
    return Failure{"an entry's data lies outside the archive or overlaps another entry"};
  std::string name(nameSize, '\0');
  if (auto read =
          readExactly(*file_, entry.headerOffset + zip::kLocalHeaderSize, name.data(), name.size());
      !read)
    return Failure{read.error()};
  if (name != entry.name) return Failure{kDisagrees};

  auto state = std::make_unique<ZipEntryReader::State>();
  state->file = file_;
  state->deflated = entry.method == zip::kMethodDeflate;
  state->expectedCrc = entry.crc;
  state->expectedSize = entry.size;
  state->offset = dataOffset;
  state->compressedLeft = entry.compressedSize;
  // Called with a null buffer, crc32 returns the starting value for a new checksum.
  state->crc = static_cast<std::uint32_t>(::crc32(0, nullptr, 0));
  if (state->deflated) {
    // Raw Deflate (negative window bits): the ZIP headers replace zlib's.
    const int result = ::inflateInit2(&state->stream, -MAX_WBITS);
    // `inflating` is still false here, so destroying the state does not call inflateEnd.
    if (result != Z_OK) return Failure{"Zlib error: " + std::string(::zError(result))};
    state->inflating = true;
    // An entry of 300 compressed bytes gets a 300-byte buffer. With none, the buffer stays empty
    // and the first non-empty read reports that the compressed data ends early.
    state->input.resize(
        static_cast<std::size_t>(std::min<std::uint64_t>(kInputChunk, entry.compressedSize)));
  }
  return ZipEntryReader(std::move(state));
}

}  // namespace kp
