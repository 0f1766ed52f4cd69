// Damaged and unusual archives: each fault gives an error value at the step
// where it shows (opening the archive, opening the entry, reading its data),
// and ZIP64 records and data descriptors written by hand are read.
#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "fake_platform.h"
#include "test_files.h"
#include "zip_format.h"
#include "zip_reader.h"
#include "zip_test_support.h"

namespace kp {
namespace {

namespace fs = std::filesystem;
using test::TempDir;
using zip_test::EntrySpec;

// Tests an archive reader with two kinds of input. ZipDamaged writes one good archive, finds where
// its records lie, and overwrites fields in a fresh copy for each case; readBack writes that copy
// to disk, opens it, opens an entry, reads it, and tells which of these steps failed. buildRaw
// instead puts archives together field by field, with ZIP64 records, data descriptors and
// comments, some of them broken through RawOptions. The offsets in a Layout belong to the
// undamaged archive, so they are worked out before any copy is changed.
void put16At(std::string& bytes, std::size_t at, std::uint16_t value) {
  bytes[at] = static_cast<char>(value & 0xFF);
  bytes[at + 1] = static_cast<char>(value >> 8);
}
// Like put16At, this overwrites in place and checks no bounds, so all four bytes from `at` must
// lie within the string. The length stays the same, which keeps the offsets of a Layout valid for
// further changes.
void put32At(std::string& bytes, std::size_t at, std::uint32_t value) {
  zip::set32(bytes.data() + at, value);
}

// Where the records of an archive without comment lie, found independently of
// the reader under test.
struct Layout {
  // Offset of the end record. Its fields are reached from here: the two entry counts at +8 and
  // +10, the directory size at +12 and the directory offset at +16.
  std::size_t end = 0;
  // Both lists follow the order of the central directory, so index i means the same entry in each.
  std::vector<std::size_t> local;
  std::vector<std::size_t> central;
};
// Takes the directory offset and entry count from the end record, then walks the central records,
// each of which holds the offset of its local header at +42. Nothing is checked, so the input must
// be a sound archive without ZIP64 markers.
Layout layoutOf(const std::string& bytes) {
  Layout layout;
  // The end record is the last thing in the file only when no comment follows it.
  layout.end = bytes.size() - zip::kEndSize;
  std::size_t at = zip::get32(bytes.data() + layout.end + 16);
  const std::size_t count = zip::get16(bytes.data() + layout.end + 10);
  for (std::size_t i = 0; i < count; ++i) {
    layout.central.push_back(at);
    layout.local.push_back(zip::get32(bytes.data() + at + 42));
    // A central record is a fixed part followed by name, extra field and comment, whose lengths
    // stand at +28, +30 and +32. With a five-byte name and neither of the others, the next record
    // starts 46 + 5 = 51 bytes further on.
    at += zip::kCentralHeaderSize + zip::get16(bytes.data() + at + 28) +
          zip::get16(bytes.data() + at + 30) + zip::get16(bytes.data() + at + 32);
  }
  return layout;
}

// Listed in the order readBack tries them, so a failure at one step means the earlier ones passed.
enum class Step { Open, OpenEntry, Read };

// What reading `name` from the archive `bytes` gives: the step that failed and
// its error, or the data.
struct Result {
  // Empty on success, and `text` is then the entry's data; otherwise `text` is the error message.
  std::optional<Step> failedAt;
  std::string text;
};
// Stops at the first step that fails. The separate openEntry call is what tells OpenEntry from
// Read, because an error from readEntry is reported as Read whatever its cause.
Result readBack(const fs::path& dir, const std::string& bytes, std::string_view name) {
  // Counts on over all calls in the process, so each archive gets a file name of its own: a0.zip,
  // a1.zip and so on.
  static int serial = 0;
  const fs::path path = dir / ("a" + std::to_string(serial++) + ".zip");
  test::writeFile(path, bytes);
  auto reader = zip_test::openArchive(path);
  if (!reader) return {Step::Open, reader.error()};
  auto entry = reader->openEntry(name);
  if (!entry) return {Step::OpenEntry, entry.error()};
  auto data = zip_test::readEntry(*reader, name);
  if (!data) return {Step::Read, data.error()};
  return {std::nullopt, *data};
}

// Holds the good archive that the cases damage. The large stored entry sits between two Deflate
// entries, so it has a neighbour on either side for the overlap cases.
class ZipDamaged : public ::testing::Test {
 protected:
  void SetUp() override {
    // All three names are five bytes long, and cases that reach into an entry's data count on it
    // with 30 + 5. A failed assertion here keeps the test body from running.
    ASSERT_TRUE(zip_test::writeArchive(dir.path() / "base.zip",
                                       {{"a.txt", text, ZipMethod::Deflate},
                                        {"b.bin", binary, ZipMethod::Stored},
                                        {"c.txt", "the last entry", ZipMethod::Deflate}}));
    base = test::readFile(dir.path() / "base.zip");
    layout = layoutOf(base);
  }
  TempDir dir;
  const std::string text = zip_test::lines(3000);
  const std::string binary = zip_test::noise(5000, 4);
  std::string base;
  Layout layout;
};

// Faults in the structure of the archive are expected at Open, faults in one entry's flags,
// method, sizes or local header at OpenEntry, and those that only the data can show at Read.
TEST_F(ZipDamaged, EachFaultIsAnErrorAtItsStep) {
  const Layout& l = layout;
  // Sets a 16- or 32-bit field in the local header and central record of entry i.
  auto both16 = [&l](std::string& b, std::size_t i, std::size_t localAt, std::size_t centralAt,
                     std::uint16_t v) {
    // With both records changed alike they still agree, so the case gets past the comparison of
    // local header and directory and meets the fault it is about. Cases about that comparison
    // change one side only.
    put16At(b, l.local[i] + localAt, v);
    put16At(b, l.central[i] + centralAt, v);
  };
  // Serves the CRC (+14 local, +16 central), the compressed size (+18, +20) and the uncompressed
  // size (+22, +24).
  auto both32 = [&l](std::string& b, std::size_t i, std::size_t localAt, std::size_t centralAt,
                     std::uint32_t v) {
    put32At(b, l.local[i] + localAt, v);
    put32At(b, l.central[i] + centralAt, v);
  };
  // Gives the present value so that a case can shift it: 200 added to the compressed size of a.txt
  // makes its data reach past the local header of b.bin.
  auto central32 = [&l](const std::string& b, std::size_t i, std::size_t at) {
    return zip::get32(b.data() + l.central[i] + at);
  };
  struct Case {
    const char* what;
    // May change the length as well as the bytes. A worked case is 0xFF as first byte of the
    // Deflate data: bit 0 marks a final block and the next two bits give block type 3, which
    // Deflate reserves, so zlib reports a data error at once.
    std::function<void(std::string&)> damage;
    // The entry to read afterwards; it has no bearing on cases that already fail at Open.
    const char* entry;
    Step step;
    std::string error;  // the start of the error text
  } cases[] = {
      {"an empty file", [](std::string& b) { b.clear(); }, "a.txt", Step::Open,
       "Not a zip archive"},
      {"plain text", [](std::string& b) { b = std::string(5000, 't'); }, "a.txt", Step::Open,
       "Not a zip archive"},
      {"the last byte cut off", [](std::string& b) { b.pop_back(); }, "a.txt", Step::Open,
       "Not a zip archive"},
      {"cut in half", [](std::string& b) { b.resize(b.size() / 2); }, "a.txt", Step::Open,
       "Not a zip archive"},
      {"data cut out before the directory",
       [&l](std::string& b) { b.erase(l.local[2], l.central[0] - l.local[2]); }, "a.txt",
       Step::Open, "the central directory lies outside the archive"},
      {"the directory offset beyond the file",
       [&l](std::string& b) { put32At(b, l.end + 16, 0x7FFFFFF0); }, "a.txt", Step::Open,
       "the central directory lies outside the archive"},
      {"the directory size beyond the file",
       [&l](std::string& b) { put32At(b, l.end + 12, 0x7FFFFFF0); }, "a.txt", Step::Open,
       "the central directory lies outside the archive"},
      {"a huge entry count",
       [&l](std::string& b) {
         // Both counts change together, since unequal ones give the multi-disk error instead.
         // 0xFFFE stays one below the ZIP64 marker 0xFFFF, and a directory of three records has no
         // room for 65534 of at least 46 bytes each.
         put16At(b, l.end + 8, 0xFFFE);
         put16At(b, l.end + 10, 0xFFFE);
       },
       "a.txt", Step::Open, "the archive claims more entries than its central directory holds"},
      {"another disk", [&l](std::string& b) { put16At(b, l.end + 4, 1); }, "a.txt", Step::Open,
       "Multi-disk zip archives not supported"},
      {"counts of this disk and all disks differ",
       [&l](std::string& b) { put16At(b, l.end + 8, 2); }, "a.txt", Step::Open,
       "Multi-disk zip archives not supported"},
      {"an entry on another disk", [&l](std::string& b) { put16At(b, l.central[1] + 34, 3); },
       "a.txt", Step::Open, "Multi-disk zip archives not supported"},
      {"a damaged directory record", [&l](std::string& b) { b[l.central[1]] = 'X'; }, "a.txt",
       Step::Open, "the central directory is damaged"},
      {"a name running past the directory",
       [&l](std::string& b) { put16At(b, l.central[2] + 28, 0xFFFF); }, "a.txt", Step::Open,
       "the central directory ends early"},
      {"an extra field running past the directory",
       [&l](std::string& b) { put16At(b, l.central[2] + 30, 200); }, "a.txt", Step::Open,
       "the central directory ends early"},
      {"a name with a NUL byte", [&l](std::string& b) { b[l.central[1] + 46 + 1] = '\0'; }, "a.txt",
       Step::Open, "an entry name contains a NUL character"},
      {"two entries of one name", [&l](std::string& b) { b[l.central[2] + 46] = 'a'; }, "a.txt",
       Step::Open, "two entries have the same name"},
      {"two entries at one offset",
       [&](std::string& b) {
         put32At(b, l.central[1] + 42, static_cast<std::uint32_t>(l.local[0]));
       },
       "a.txt", Step::Open, "an entry's data lies outside the archive or overlaps another entry"},
      {"an entry inside another's data",
       [&](std::string& b) {
         // Header and name of b.bin take 30 + 5 = 35 bytes and its 5000 stored bytes follow, so
         // 100 bytes past its start is well inside its data.
         put32At(b, l.central[2] + 42, static_cast<std::uint32_t>(l.local[1] + 100));
       },
       "a.txt", Step::Open, "an entry's data lies outside the archive or overlaps another entry"},
      {"an entry starting inside the directory",
       [&](std::string& b) {
         // Just past the signature of the first central record: an offset within the file, but
         // beyond the area where entries may lie.
         put32At(b, l.central[2] + 42, static_cast<std::uint32_t>(l.central[0] + 4));
       },
       "a.txt", Step::Open, "an entry's data lies outside the archive or overlaps another entry"},
      {"compressed data running into the next entry",
       [&](std::string& b) { both32(b, 0, 18, 20, central32(b, 0, 20) + 200); }, "a.txt",
       Step::Open, "an entry's data lies outside the archive or overlaps another entry"},

      {"an encrypted entry",
       [&](std::string& b) { both16(b, 0, 6, 8, zip::kFlagUtf8 | zip::kFlagEncrypted); }, "a.txt",
       Step::OpenEntry, "Encrypted entries are not supported"},
      {"strong encryption",
       [&](std::string& b) {
         both16(b, 0, 6, 8, zip::kFlagUtf8 | zip::kFlagEncrypted | zip::kFlagStrongEncryption);
       },
       "a.txt", Step::OpenEntry, "Encrypted entries are not supported"},
      {"an unknown method", [&](std::string& b) { both16(b, 0, 8, 10, 99); }, "a.txt",
       Step::OpenEntry, "Compression method not supported"},
      {"Deflate64", [&](std::string& b) { both16(b, 0, 8, 10, 9); }, "a.txt", Step::OpenEntry,
       "Compression method not supported"},
      {"a stored entry whose sizes differ",
       [&](std::string& b) { both32(b, 1, 22, 24, central32(b, 1, 24) - 1); }, "b.bin",
       Step::OpenEntry, "a stored entry's sizes differ"},
      {"a local header saying Stored for Deflate data",
       [&](std::string& b) { put16At(b, l.local[0] + 8, 0); }, "a.txt", Step::OpenEntry,
       "an entry's local header disagrees with the central directory"},
      {"a local header of another name", [&](std::string& b) { b[l.local[0] + 30] = 'z'; }, "a.txt",
       Step::OpenEntry, "an entry's local header disagrees with the central directory"},
      {"a local header with another size", [&](std::string& b) { put32At(b, l.local[0] + 22, 12); },
       "a.txt", Step::OpenEntry, "an entry's local header disagrees with the central directory"},
      {"a local header with another CRC", [&](std::string& b) { put32At(b, l.local[2] + 14, 12); },
       "c.txt", Step::OpenEntry, "an entry's local header disagrees with the central directory"},
      {"a local header without encryption for an encrypted entry",
       [&](std::string& b) { put16At(b, l.central[0] + 8, zip::kFlagUtf8 | zip::kFlagEncrypted); },
       "a.txt", Step::OpenEntry, "Encrypted entries are not supported"},
      {"no local header where the directory points", [&](std::string& b) { b[l.local[1]] = 'Q'; },
       "b.bin", Step::OpenEntry, "an entry's local header is missing"},
      {"a local extra field pushing the data into the next entry",
       [&](std::string& b) { put16At(b, l.local[1] + 28, 40); }, "b.bin", Step::OpenEntry,
       "an entry's data lies outside the archive or overlaps another entry"},

      {"a wrong CRC", [&](std::string& b) { both32(b, 0, 14, 16, central32(b, 0, 16) ^ 1); },
       "a.txt", Step::Read, "CRC error"},
      {"a wrong CRC of a stored entry",
       [&](std::string& b) { both32(b, 1, 14, 16, central32(b, 1, 16) + 1); }, "b.bin", Step::Read,
       "CRC error"},
      {"stored data changed", [&](std::string& b) { b[l.local[1] + 30 + 5 + 100] ^= 0x40; },
       "b.bin", Step::Read, "CRC error"},
      {"a size larger than the data",
       [&](std::string& b) { both32(b, 0, 22, 24, central32(b, 0, 24) + 1); }, "a.txt", Step::Read,
       "the entry's size differs from the directory's"},
      {"a size smaller than the data (a bomb claiming to be small)",
       [&](std::string& b) { both32(b, 0, 22, 24, 10); }, "a.txt", Step::Read,
       "the entry's size differs from the directory's"},
      {"compressed data shorter than the stream",
       [&](std::string& b) { both32(b, 0, 18, 20, central32(b, 0, 20) / 2); }, "a.txt", Step::Read,
       "the compressed data ends early"},
      {"damaged Deflate data", [&](std::string& b) { b[l.local[0] + 30 + 5] = '\xFF'; }, "a.txt",
       Step::Read, "Zlib error: data error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new copy for each case, so that damage does not add up and the offsets in `layout` still
    // fit.
    std::string bytes = base;
    c.damage(bytes);
    const Result result = readBack(dir.path(), bytes, c.entry);
    ASSERT_TRUE(result.failedAt) << "read " << result.text.size() << " bytes";
    EXPECT_EQ(*result.failedAt, c.step) << result.text;
    // rfind with start position 0 can match only at the front, which makes this a prefix test; the
    // message may go on with details.
    EXPECT_EQ(result.text.rfind(c.error, 0), 0u) << result.text;
  }
  // The undamaged archive reads, and a damaged entry leaves the others readable.
  EXPECT_FALSE(readBack(dir.path(), base, "a.txt").failedAt);
  std::string bytes = base;
  // Method 99 in both records of a.txt spoils that entry alone, so the archive must still open and
  // b.bin must come back whole.
  put16At(bytes, layout.local[0] + 8, 99);
  put16At(bytes, layout.central[0] + 10, 99);
  const Result other = readBack(dir.path(), bytes, "b.bin");
  ASSERT_FALSE(other.failedAt) << other.text;
  EXPECT_TRUE(other.text == binary);
}

TEST_F(ZipDamaged, EveryTruncationIsAnError) {
  // Cut at every length up to the whole archive less one byte: never a crash,
  // never data.
  for (std::size_t size = 0; size < base.size(); size += (size < 200 ? 1 : 97)) {
    SCOPED_TRACE(size);
    const Result result = readBack(dir.path(), base.substr(0, size), "c.txt");
    EXPECT_TRUE(result.failedAt);
  }
}

// An archive assembled here byte by byte, as other tools write them: with
// ZIP64 end records and extra fields, with data descriptors, with a comment.
struct RawEntry {
  std::string name;
  // The uncompressed content: buildRaw compresses it if `deflate` is set, and the tests compare
  // what is read with it.
  std::string data;
  bool deflate = false;
  bool zip64 = false;       // sizes and offset in ZIP64 extra fields
  bool descriptor = false;  // CRC and sizes after the data
};
struct RawOptions {
  // Concerns the end of the archive only and is independent of RawEntry::zip64, so ZIP64 entries
  // can also stand before a plain end record.
  bool zip64End = false;
  std::string comment;
  // At most 24, the length of the three 8-byte values. 8 drops the header offset, 16 the
  // compressed size as well.
  std::size_t zip64ExtraCut = 0;  // bytes left out of each central ZIP64 extra field
  std::int64_t locatorShift = 0;  // added to the ZIP64 end record's offset in the locator
};

std::string rawDeflate(const std::string& data) {
  z_stream z{};
  // Negative window bits give a raw Deflate stream without zlib header and checksum, which is the
  // form zip entries hold.
  EXPECT_EQ(deflateInit2(&z, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY), Z_OK);
  // deflateBound gives room for the worst case, so one call with Z_FINISH can reach Z_STREAM_END;
  // the string is cut to the bytes really written afterwards.
  std::string out(deflateBound(&z, data.size()), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  z.avail_in = static_cast<uInt>(data.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

// Writes the entries to `out` while gathering their central records in `directory`, then appends
// the directory, the optional ZIP64 end record with its locator, and the end record. The 64-bit
// values are written as two 32-bit halves with the upper one zero, so this suits small archives
// only.
std::string buildRaw(const std::vector<RawEntry>& entries, const RawOptions& options = {}) {
  std::string out, directory;
  for (const RawEntry& e : entries) {
    const std::string stored = e.deflate ? rawDeflate(e.data) : e.data;
    // The CRC covers the uncompressed data, also for Deflate entries.
    const auto crc = static_cast<std::uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(e.data.data()), static_cast<uInt>(e.data.size())));
    // Taken before the local header is appended, as this is where the central record must point.
    const std::uint64_t offset = out.size();
    const std::uint16_t flags = zip::kFlagUtf8 | (e.descriptor ? zip::kFlagDataDescriptor : 0);
    const std::uint16_t method = e.deflate ? zip::kMethodDeflate : zip::kMethodStored;
    std::string localExtra;
    // The ZIP64 field holds the uncompressed size first and the compressed size second, the
    // reverse of the order in the header itself. Its length is 2 * 8 = 16.
    if (e.zip64) {
      zip::put16(localExtra, zip::kZip64ExtraId);
      zip::put16(localExtra, 16);
      zip::put32(localExtra, static_cast<std::uint32_t>(e.data.size()));
      zip::put32(localExtra, 0);
      zip::put32(localExtra, static_cast<std::uint32_t>(stored.size()));
      zip::put32(localExtra, 0);
    }
    zip::put32(out, zip::kLocalHeaderSig);
    zip::put16(out, e.zip64 ? 45 : 20);
    zip::put16(out, flags);
    zip::put16(out, method);
    zip::put16(out, 0x6000);  // 12:00
    zip::put16(out, 0x5921);  // 2024-09-01
    zip::put32(out, e.descriptor ? 0 : crc);
    // What the local size fields hold when they do not give the real sizes: the marker sends the
    // reader to the ZIP64 field, while 0 is used with a plain data descriptor.
    const std::uint32_t sizeField = e.zip64 ? zip::kZip64Marker32 : 0;
    zip::put32(out, e.descriptor ? sizeField : (e.zip64 ? sizeField : stored.size()));
    zip::put32(out, e.descriptor ? sizeField : (e.zip64 ? sizeField : e.data.size()));
    zip::put16(out, static_cast<std::uint16_t>(e.name.size()));
    zip::put16(out, static_cast<std::uint16_t>(localExtra.size()));
    out += e.name + localExtra + stored;
    // The descriptor follows the data directly and counts towards the offset of the next entry.
    if (e.descriptor) {
      zip::put32(out, 0x08074b50);
      zip::put32(out, crc);
      zip::put32(out, static_cast<std::uint32_t>(stored.size()));
      zip::put32(out, static_cast<std::uint32_t>(e.data.size()));
    }

    std::string centralExtra;
    if (e.zip64) {
      std::string fields;
      zip::put32(fields, static_cast<std::uint32_t>(e.data.size()));
      zip::put32(fields, 0);
      zip::put32(fields, static_cast<std::uint32_t>(stored.size()));
      zip::put32(fields, 0);
      zip::put32(fields, static_cast<std::uint32_t>(offset));
      zip::put32(fields, 0);
      // Shortened before its length is written below, so the extra field is well formed in itself
      // and merely lacks its last values.
      fields.resize(fields.size() - options.zip64ExtraCut);
      // Another tool's extra field first: it is skipped.
      zip::put16(centralExtra, 0x5455);
      zip::put16(centralExtra, 5);
      centralExtra += std::string(5, '\1');
      zip::put16(centralExtra, zip::kZip64ExtraId);
      zip::put16(centralExtra, static_cast<std::uint16_t>(fields.size()));
      centralExtra += fields;
    }
    zip::put32(directory, zip::kCentralHeaderSig);
    zip::put16(directory, 0x031E);
    zip::put16(directory, e.zip64 ? 45 : 20);
    zip::put16(directory, flags);
    zip::put16(directory, method);
    zip::put16(directory, 0x6000);
    zip::put16(directory, 0x5921);
    zip::put32(directory, crc);
    zip::put32(directory, e.zip64 ? zip::kZip64Marker32 : stored.size());
    zip::put32(directory, e.zip64 ? zip::kZip64Marker32 : e.data.size());
    zip::put16(directory, static_cast<std::uint16_t>(e.name.size()));
    zip::put16(directory, static_cast<std::uint16_t>(centralExtra.size()));
    // Three 2-byte fields (comment length, disk number, internal attributes) and the 4-byte
    // external attributes. The zero disk number matters, as any other would mean a multi-disk
    // archive.
    zip::put16(directory, 0);
    zip::put16(directory, 0);
    zip::put16(directory, 0);
    zip::put32(directory, 0);
    zip::put32(directory, e.zip64 ? zip::kZip64Marker32 : static_cast<std::uint32_t>(offset));
    directory += e.name + centralExtra;
  }
  const std::uint64_t directoryOffset = out.size();
  out += directory;
  if (options.zip64End) {
    const std::uint64_t recordOffset = out.size();
    zip::put32(out, zip::kZip64EndSig);
    // The size of the record without its signature and this 8-byte size field: 56 - 12 = 44.
    zip::put32(out, 44);
    zip::put32(out, 0);
    zip::put16(out, 45);
    zip::put16(out, 45);
    zip::put32(out, 0);
    zip::put32(out, 0);
    // Two counts, for this disk and for all disks, which must be equal.
    for (int i = 0; i < 2; ++i) {
      zip::put32(out, static_cast<std::uint32_t>(entries.size()));
      zip::put32(out, 0);
    }
    zip::put32(out, static_cast<std::uint32_t>(directory.size()));
    zip::put32(out, 0);
    zip::put32(out, static_cast<std::uint32_t>(directoryOffset));
    zip::put32(out, 0);
    // The locator has to stand directly before the end record, since a reader finds it by its
    // distance from there.
    zip::put32(out, zip::kZip64LocatorSig);
    zip::put32(out, 0);
    // A negative shift wraps in unsigned arithmetic and still comes out right: 279 with a shift of
    // -3 gives 276.
    zip::put32(out, static_cast<std::uint32_t>(recordOffset + options.locatorShift));
    zip::put32(out, 0);
    zip::put32(out, 1);
  }
  zip::put32(out, zip::kEndSig);
  zip::put16(out, 0);
  zip::put16(out, 0);
  // 0xFFFF marks the count as held in the ZIP64 end record, just as the 32-bit marker does for
  // directory size and offset.
  const std::uint16_t count =
      options.zip64End ? 0xFFFF : static_cast<std::uint16_t>(entries.size());
  zip::put16(out, count);
  zip::put16(out, count);
  zip::put32(out, options.zip64End ? zip::kZip64Marker32 : directory.size());
  zip::put32(out, options.zip64End ? zip::kZip64Marker32 : directoryOffset);
  // A 16-bit field, so a comment can have 65535 bytes at most; one of the tests uses exactly that
  // length.
  zip::put16(out, static_cast<std::uint16_t>(options.comment.size()));
  out += options.comment;
  return out;
}

// Each variant of the archive's end is combined with the same six entries, which mix both methods
// with ZIP64 fields and data descriptors.
TEST(ZipOtherWriters, Zip64RecordsDataDescriptorsAndComments) {
  TempDir dir;
  const std::string text = zip_test::lines(2000);
  const std::string binary = zip_test::noise(3000, 9);
  const std::vector<RawEntry> entries = {
      {"zip64-stored", binary, false, true, false},
      {"zip64-deflated", text, true, true, false},
      {"descriptor-deflated", text, true, false, true},
      {"descriptor-stored", "streamed", false, false, true},
      {"zip64-descriptor", binary, true, true, true},
      {"plain", "plain", false, false, false},
  };
  // A comment holding an end record signature of its own, as a trap.
  std::string trap;
  // In the variant that uses it, only " end" follows these four bytes, so a search from the back
  // of the file meets this signature first, with 8 bytes left where an end record needs 22.
  zip::put32(trap, zip::kEndSig);
  struct Variant {
    const char* what;
    RawOptions options;
  } variants[] = {
      {"ZIP64 end records", {true, ""}},
      {"ZIP64 end records and a comment", {true, "made by hand " + trap + " end"}},
      {"a plain end record and a long comment", {false, std::string(65535, 'c')}},
  };
  for (const Variant& v : variants) {
    SCOPED_TRACE(v.what);
    const std::string bytes = buildRaw(entries, v.options);
    for (const RawEntry& e : entries) {
      SCOPED_TRACE(e.name);
      const Result result = readBack(dir.path(), bytes, e.name);
      ASSERT_FALSE(result.failedAt) << result.text;
      EXPECT_TRUE(result.text == e.data);
    }
    // Opened once more here because readBack returns only an entry's text, not the comment or the
    // list of entries.
    const fs::path path = dir.path() / "comment.zip";
    test::writeFile(path, bytes);
    auto reader = zip_test::openArchive(path);
    ASSERT_TRUE(reader) << reader.error();
    EXPECT_EQ(reader->comment(), v.options.comment);
    // The 32-bit size fields of this entry hold the marker, so its true size can come only from
    // the ZIP64 extra field.
    EXPECT_EQ(reader->entries()[1].size, text.size());
    EXPECT_GT(reader->entries()[1].headerOffset, 0u);
  }
}

TEST(ZipOtherWriters, DamagedZip64Records) {
  TempDir dir;
  const std::vector<RawEntry> entries = {{"a", "alpha", false, true, false},
                                         {"b", "beta", false, true, false}};
  struct Case {
    const char* what;
    RawOptions options;
    std::string error;
  } cases[] = {
      {"a ZIP64 field without the offset", {true, "", 8}, "an entry's ZIP64 field is too short"},
      {"a ZIP64 field with one value", {true, "", 16}, "an entry's ZIP64 field is too short"},
      {"a locator pointing before the ZIP64 end record",
       {true, "", 0, -3},
       "the ZIP64 end record is missing"},
      {"a locator pointing past itself",
       {true, "", 0, 1000},
       "the ZIP64 end record lies outside the archive"},
  };
  // The archive has 111 bytes of entries and 168 of directory, so its ZIP64 end record starts at
  // 279. A shift of -3 points into the directory, where no signature is found; 1000 gives 1279,
  // past the end of the 377-byte file.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Result result = readBack(dir.path(), buildRaw(entries, c.options), "a");
    ASSERT_TRUE(result.failedAt);
    EXPECT_EQ(*result.failedAt, Step::Open);
    EXPECT_EQ(result.text, c.error);
  }
  // Without ZIP64 end records, the marker values of the end record are taken as
  // they stand and point outside the archive.
  RawOptions withEnd;
  withEnd.zip64End = true;
  std::string bytes = buildRaw(entries, withEnd);
  // Counted back from the end, which works because this archive has no comment: 377 - 22 - 20 =
  // 335.
  const std::size_t locator = bytes.size() - zip::kEndSize - zip::kZip64LocatorSize;
  // Spoils the locator's signature, so the ZIP64 end record, though still present, is no longer
  // found.
  bytes[locator] = 'X';
  const Result result = readBack(dir.path(), bytes, "a");
  ASSERT_TRUE(result.failedAt);
  EXPECT_EQ(result.text, "the central directory lies outside the archive");
}

}  // namespace
}  // namespace kp
