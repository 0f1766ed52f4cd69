/*
 * Writes archives into temporary directories with ZipWriter, opens them with ZipReader and
 * compares what comes back with what went in. The ZIP64 test also decodes the file's raw bytes
 * field by field, so that a mistake the writer and the reader share would still show. Small limits
 * passed to the writer make archives of a few KiB take the paths meant for huge ones. The
 * remaining tests check what the writer refuses, and whether it can still be used afterwards.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "fake_platform.h"
#include "file_ops.h"
#include "test_files.h"
#include "zip_format.h"
#include "zip_reader.h"
#include "zip_test_support.h"
#include "zip_writer.h"

namespace kp {
namespace {

namespace fs = std::filesystem;
using test::TempDir;
using zip_test::EntrySpec;

TEST(ZipRoundTrip, EntriesComeBackWithTheirNamesMethodsAndBytes) {
  TempDir dir;
  const fs::path path = dir.path() / "round.zip";
  // Large enough to leave the writer's buffer before its entry ends (its local
  // header is then completed in the file), small, empty, and UTF-8 names.
  const std::vector<EntrySpec> entries = {
      {"note.md", "# 标题\r\n\xEF\xBB\xBFtext", ZipMethod::Deflate},
      {"empty-deflated", "", ZipMethod::Deflate},
      {"empty-stored", "", ZipMethod::Stored},
      {"media/大视频 1.mp4", zip_test::noise(1500 * 1024, 1), ZipMethod::Deflate},
      {"media/stored.bin", zip_test::noise(700 * 1024, 2), ZipMethod::Stored},
      {"media/text.txt", zip_test::lines(60000), ZipMethod::Deflate},
      {"one", "x", ZipMethod::Stored},
  };
  // The data goes in as pieces of 100000 bytes, the helper's default, so the 1536000 bytes of the
  // video entry take 16 writes while the empty entries take none.
  ASSERT_TRUE(zip_test::writeArchive(path, entries, "an archive comment"));

  auto reader = zip_test::openArchive(path);
  ASSERT_TRUE(reader) << reader.error();
  EXPECT_EQ(reader->comment(), "an archive comment");
  ASSERT_EQ(reader->entries().size(), entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const ZipEntryInfo& info = reader->entries()[i];
    SCOPED_TRACE(entries[i].name);
    EXPECT_EQ(info.name, entries[i].name);
    // The reader reports the method as the number in the file: 8 is Deflate and 0 is Stored in the
    // ZIP format.
    EXPECT_EQ(info.method, entries[i].method == ZipMethod::Deflate ? 8 : 0);
    EXPECT_EQ(info.size, entries[i].data.size());
    // Plain ASCII names carry the UTF-8 flag too, and no other flag may be set, which also rules
    // out the one announcing a data descriptor after the data.
    EXPECT_EQ(info.flags, zip::kFlagUtf8);
    if (entries[i].method == ZipMethod::Stored) {
      EXPECT_EQ(info.compressedSize, info.size);
    }
    // Read in pieces of several sizes, one byte at a time for the small ones.
    for (std::size_t piece : {std::size_t{1}, std::size_t{4093}, std::size_t{1} << 20}) {
      // Reading byte by byte is kept to the four small entries; the video alone would take over
      // 1.5 million calls.
      if (piece == 1 && info.size > 10000) continue;
      auto data = zip_test::readEntry(*reader, entries[i].name, piece);
      ASSERT_TRUE(data) << data.error();
      // Compared inside EXPECT_TRUE so that a mismatch prints the piece size and not megabytes of
      // data.
      EXPECT_TRUE(*data == entries[i].data) << "piece " << piece;
    }
  }
  const ZipEntryInfo* text = reader->find("media/text.txt");
  ASSERT_NE(text, nullptr);
  // The text is 953810 bytes long, so it must deflate to less than 95381. This catches a writer
  // that labels data as deflated without really shrinking it.
  EXPECT_LT(text->compressedSize, text->size / 10);
}

TEST(ZipRoundTrip, EntriesAreFoundByTheirExactNameOnly) {
  TempDir dir;
  const fs::path path = dir.path() / "names.zip";
  ASSERT_TRUE(zip_test::writeArchive(path, {{"note.md", "n"}, {"media/a", "a"}}));
  auto reader = zip_test::openArchive(path);
  ASSERT_TRUE(reader) << reader.error();
  using namespace std::string_view_literals;
  // The sv suffix keeps the length of the literal: "note.md\0x" is 9 characters long. As a plain C
  // string it would end at the NUL and become "note.md", which does exist.
  for (std::string_view other : {"note.m"sv, "note.md "sv, "NOTE.md"sv, "/note.md"sv, "media/"sv,
                                 "media/a/"sv, "note.md\0x"sv, ""sv}) {
    SCOPED_TRACE(std::string(other));
    EXPECT_EQ(reader->find(other), nullptr);
    auto opened = reader->openEntry(other);
    ASSERT_FALSE(opened);
    EXPECT_EQ(opened.error(), "No such file");
  }
  // The failed lookups must not have disturbed the reader, so a real name still opens after them.
  EXPECT_EQ(zip_test::readEntry(*reader, "media/a").value(), "a");
}

// Two open entries of one reader must each keep their own position. The reads alternate, so a
// position shared through the file or the reader would mix up the two results.
TEST(ZipRoundTrip, EntriesReadSideBySide) {
  TempDir dir;
  const fs::path path = dir.path() / "two.zip";
  const std::string a = zip_test::noise(300 * 1024, 3);
  const std::string b = zip_test::lines(30000);
  ASSERT_TRUE(zip_test::writeArchive(path, {{"a", a, ZipMethod::Stored}, {"b", b}}));
  auto reader = zip_test::openArchive(path);
  ASSERT_TRUE(reader) << reader.error();
  auto first = reader->openEntry("a");
  auto second = reader->openEntry("b");
  ASSERT_TRUE(first && second);
  std::string gotA, gotB;
  char buffer[3000];
  bool endA = false, endB = false;
  // Entry a needs at least 103 reads of 3000 bytes and entry b at least 159, so b goes on alone
  // after a has ended. A read of 0 bytes marks the end, and appending it changes nothing.
  while (!endA || !endB) {
    if (!endA) {
      auto n = first->read(buffer, sizeof buffer);
      ASSERT_TRUE(n) << n.error();
      endA = *n == 0;
      gotA.append(buffer, *n);
    }
    if (!endB) {
      auto n = second->read(buffer, sizeof buffer);
      ASSERT_TRUE(n) << n.error();
      endB = *n == 0;
      gotB.append(buffer, *n);
    }
  }
  EXPECT_TRUE(gotA == a);
  EXPECT_TRUE(gotB == b);
}

TEST(ZipRoundTrip, ManyEntries) {
  TempDir dir;
  const fs::path path = dir.path() / "many.zip";
  std::vector<EntrySpec> entries;
  // The contents differ from entry to entry, so reading the wrong one shows. Entry 1234 is
  // deflated and holds "9772046"; the largest product, 2999 * 7919 = 23749081, fits an int.
  for (int i = 0; i < 3000; ++i)
    entries.push_back({"media/m" + std::to_string(i), std::to_string(i * 7919),
                       i % 2 ? ZipMethod::Stored : ZipMethod::Deflate});
  ASSERT_TRUE(zip_test::writeArchive(path, entries));
  auto reader = zip_test::openArchive(path);
  ASSERT_TRUE(reader) << reader.error();
  ASSERT_EQ(reader->entries().size(), entries.size());
  // Samples the first and the last entry, one stored near the start and one deflated in the
  // middle.
  for (int i : {0, 1, 1234, 2999})
    EXPECT_EQ(zip_test::readEntry(*reader, entries[i].name).value(), entries[i].data);
}

// Where each local header must start, counted from the entries' sizes as
// read back, and where the central directory must start after them.
struct ExpectedLayout {
  // One offset for each entry, in the order of the central directory.
  std::vector<std::uint64_t> offsets;
  // Also the running sum while the layout is built: the end of the entries counted so far.
  std::uint64_t directoryOffset = 0;
};

// Adds up header, name and compressed data, which holds only if local headers have no extra field
// and nothing follows the data. In the "every field" case that is 30 + 9 + 40 = 79 bytes an entry,
// so entry 51 starts at 4029 and entry 52 at 4108, the first one beyond 4096. The reader's own
// headerOffset is left out, so that it can be checked against this sum.
ExpectedLayout expectedLayout(const ZipReader& reader) {
  ExpectedLayout layout;
  for (const ZipEntryInfo& info : reader.entries()) {
    layout.offsets.push_back(layout.directoryOffset);
    layout.directoryOffset += zip::kLocalHeaderSize + info.name.size() + info.compressedSize;
  }
  return layout;
}

// Runs every case twice over: first through the reader, then through the raw bytes in file order,
// from the local headers to the central directory and the end records. The later offsets build on
// the earlier checks, so the steps have to stay in this order.
TEST(ZipZip64, ArchivesBeyondTheLimitsCarryZip64Records) {
  const std::string comment = "a comment";
  for (const zip_test::Zip64Case& c : zip_test::zip64Cases()) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const fs::path path = dir.path() / "zip64.zip";
    ASSERT_TRUE(zip_test::writeArchive(path, c.entries, comment, 1000, c.limits));

    // The reader is not told the small limits. It has to find the ZIP64 values from the markers in
    // the file alone.
    auto reader = zip_test::openArchive(path);
    ASSERT_TRUE(reader) << reader.error();
    EXPECT_EQ(reader->comment(), comment);
    ASSERT_EQ(reader->entries().size(), c.entries.size());
    const ExpectedLayout layout = expectedLayout(*reader);
    for (std::size_t i = 0; i < c.entries.size(); ++i) {
      const ZipEntryInfo& info = reader->entries()[i];
      SCOPED_TRACE(c.entries[i].name);
      EXPECT_EQ(info.name, c.entries[i].name);
      EXPECT_EQ(info.headerOffset, layout.offsets[i]);
      // The case itself: which headers start beyond the limit.
      EXPECT_EQ(layout.offsets[i] >= c.limits.below32, i >= c.firstZip64Offset);
      auto data = zip_test::readEntry(*reader, info.name);
      ASSERT_TRUE(data) << data.error();
      EXPECT_TRUE(*data == c.entries[i].data);
    }

    // The records byte by byte.
    const std::string bytes = test::readFile(path);
    // Offset 4 holds the version needed to extract, where 20 means 2.0, and offset 28 the length
    // of the extra field.
    for (std::size_t i = 0; i < c.entries.size(); ++i) {
      const char* local = bytes.data() + layout.offsets[i];
      ASSERT_EQ(zip::get32(local), zip::kLocalHeaderSig);
      EXPECT_EQ(zip::get16(local + 4), 20) << "local header " << i;  // entries never use ZIP64
      EXPECT_EQ(zip::get16(local + 28), 0) << "local header " << i;  // no extra field
    }
    // Walks the directory record by record; once the loop is done, this is the offset just past
    // its end.
    std::uint64_t at = layout.directoryOffset;
    for (std::size_t i = 0; i < c.entries.size(); ++i) {
      SCOPED_TRACE("central directory record " + std::to_string(i));
      // Checked before the fixed part of the record is read, so that a directory cut short fails
      // the test and does not read past the string.
      ASSERT_LE(at + zip::kCentralHeaderSize, bytes.size());
      const char* record = bytes.data() + at;
      ASSERT_EQ(zip::get32(record), zip::kCentralHeaderSig);
      const std::size_t nameSize = zip::get16(record + 28);
      const std::size_t extraSize = zip::get16(record + 30);
      const char* extra = record + zip::kCentralHeaderSize + nameSize;
      if (i >= c.firstZip64Offset) {
        // Version 4.5 is the one that introduced ZIP64, so a record with such a field has to ask
        // for it.
        EXPECT_EQ(zip::get16(record + 6), 45);
        EXPECT_EQ(zip::get32(record + 42), zip::kZip64Marker32);
        // 2 bytes of id, 2 of length and 8 for the offset. The offset is the only value in the
        // field because the sizes fit in the record itself.
        ASSERT_EQ(extraSize, 12u);
        EXPECT_EQ(zip::get16(extra), zip::kZip64ExtraId);
        EXPECT_EQ(zip::get16(extra + 2), 8);
        EXPECT_EQ(zip::get64(extra + 4), layout.offsets[i]);
      } else {
        EXPECT_EQ(zip::get16(record + 6), 20);
        EXPECT_EQ(zip::get32(record + 42), layout.offsets[i]);
        EXPECT_EQ(extraSize, 0u);
      }
      // The sizes are never in a ZIP64 field.
      EXPECT_NE(zip::get32(record + 20), zip::kZip64Marker32);
      EXPECT_NE(zip::get32(record + 24), zip::kZip64Marker32);
      // Entry comments are not counted, so a record that had one would make the signature check of
      // the next record fail.
      at += zip::kCentralHeaderSize + nameSize + extraSize;
    }
    const std::uint64_t directorySize = at - layout.directoryOffset;
    const std::uint64_t count = c.entries.size();
    // Checks the case's own flags against the measured archive. A value equal to the limit already
    // counts as too large, since the marker has that value under the real limits. In the case
    // about the directory's size, 100 records of 46 + 2 bytes make 4800, beyond 4096.
    EXPECT_EQ(count >= c.limits.below16, c.countMarked);
    EXPECT_EQ(directorySize >= c.limits.below32, c.sizeMarked);
    EXPECT_EQ(layout.directoryOffset >= c.limits.below32, c.offsetMarked);

    ASSERT_GE(bytes.size(), zip::kEndSize + comment.size());
    // Counted back from the end of the file: 22 bytes of end record and 9 of comment.
    const std::size_t endAt = bytes.size() - zip::kEndSize - comment.size();
    const char* end = bytes.data() + endAt;
    ASSERT_EQ(zip::get32(end), zip::kEndSig);
    // The entry count is stored twice, for this disk and for the whole archive, and both copies
    // take the marker together. Count, size and offset are marked independently, so a field that
    // fits keeps its real value beside a marked one.
    EXPECT_EQ(zip::get16(end + 8), c.countMarked ? zip::kZip64Marker16 : count);
    EXPECT_EQ(zip::get16(end + 10), c.countMarked ? zip::kZip64Marker16 : count);
    EXPECT_EQ(zip::get32(end + 12), c.sizeMarked ? zip::kZip64Marker32 : directorySize);
    EXPECT_EQ(zip::get32(end + 16), c.offsetMarked ? zip::kZip64Marker32 : layout.directoryOffset);
    if (!c.countMarked && !c.sizeMarked && !c.offsetMarked) {
      EXPECT_FALSE(c.anyZip64());  // offsets beyond the limit imply the directory's
      EXPECT_EQ(endAt, at);        // the end record right after the directory
      // No ZIP64 anywhere: the same bytes as with the writer's own limits.
      const fs::path plain = dir.path() / "plain.zip";
      // Written again without limits; equal bytes show that the small limits change nothing until
      // one of them is reached.
      ASSERT_TRUE(zip_test::writeArchive(plain, c.entries, comment, 1000));
      EXPECT_TRUE(test::readFile(plain) == bytes);
      continue;
    }
    // The ZIP64 end record right after the directory, then the locator.
    ASSERT_EQ(endAt, at + zip::kZip64EndSize + zip::kZip64LocatorSize);
    const char* record = bytes.data() + at;
    EXPECT_EQ(zip::get32(record), zip::kZip64EndSig);
    // The stored size leaves out the signature and the size field itself, 4 + 8 bytes: 56 - 12 =
    // 44.
    EXPECT_EQ(zip::get64(record + 4), zip::kZip64EndSize - 12);
    EXPECT_EQ(zip::get16(record + 14), 45);  // needed to extract
    EXPECT_EQ(zip::get32(record + 16), 0u);  // disks
    EXPECT_EQ(zip::get32(record + 20), 0u);
    // The ZIP64 record holds the real values of all the fields, including those that also fit in
    // the plain end record.
    EXPECT_EQ(zip::get64(record + 24), count);
    EXPECT_EQ(zip::get64(record + 32), count);
    EXPECT_EQ(zip::get64(record + 40), directorySize);
    EXPECT_EQ(zip::get64(record + 48), layout.directoryOffset);
    const char* locator = record + zip::kZip64EndSize;
    EXPECT_EQ(zip::get32(locator), zip::kZip64LocatorSig);
    // The locator names the disk of the ZIP64 end record, then that record's offset from the start
    // of the file, then the number of disks.
    EXPECT_EQ(zip::get32(locator + 4), 0u);
    EXPECT_EQ(zip::get64(locator + 8), at);
    EXPECT_EQ(zip::get32(locator + 16), 1u);
  }
}

TEST(ZipWriterRefuses, BadNamesAndCallsOutOfOrder) {
  TempDir dir;
  auto created = createNewFile(dir.path() / "refused.zip");
  // Two checks: the first is for an error, the second for the empty result that means the file
  // existed already.
  ASSERT_TRUE(created && *created);
  FileHandle file = std::move(**created);
  {
    // The writer gets only the descriptor, while the handle stays here. The inner scope ends the
    // writer before the handle is closed.
    ZipWriter zip(file.get());
    EXPECT_EQ(zip.beginEntry("", ZipMethod::Deflate).error(), "Invalid argument");
    // The explicit length keeps the NUL inside the name; without it the name would be just "a".
    EXPECT_EQ(zip.beginEntry(std::string_view("a\0b", 3), ZipMethod::Deflate).error(),
              "Invalid argument");
    // Name and comment lengths are 16-bit fields in the format, so 70000 bytes cannot be recorded.
    EXPECT_EQ(zip.beginEntry(std::string(70000, 'n'), ZipMethod::Deflate).error(),
              "Invalid argument");
    ASSERT_TRUE(zip.beginEntry("a", ZipMethod::Deflate));
    ASSERT_TRUE(zip.write("a"));
    ASSERT_TRUE(zip.endEntry());
    // A refused name leaves the archive usable.
    EXPECT_EQ(zip.beginEntry("a", ZipMethod::Stored).error(), "File already exists");
    // A refused comment does not finish the archive: another entry and a second finish still
    // succeed.
    EXPECT_EQ(zip.finish(std::string(70000, 'c')).error(), "Invalid argument");
    ASSERT_TRUE(zip.beginEntry("b", ZipMethod::Stored));
    ASSERT_TRUE(zip.endEntry());
    ASSERT_TRUE(zip.finish());
  }
  ASSERT_TRUE(file.close());
  auto reader = zip_test::openArchive(dir.path() / "refused.zip");
  ASSERT_TRUE(reader) << reader.error();
  // Just "a" and "b": none of the refused calls left an entry behind.
  ASSERT_EQ(reader->entries().size(), 2u);

  // Calls out of order break the writer for good.
  TempDir other;
  auto second = createNewFile(other.path() / "broken.zip");
  ASSERT_TRUE(second && *second);
  ZipWriter zip((*second)->get());
  EXPECT_FALSE(zip.write("data without an entry"));
  // This call would be fine on a new writer. It fails because of the write before it.
  EXPECT_FALSE(zip.beginEntry("a", ZipMethod::Stored));
  EXPECT_FALSE(zip.finish());
}

// An entry never uses ZIP64: one that reaches the 32-bit limit, in its data or
// its compressed data, is refused (tried with a small limit).
TEST(ZipWriterRefuses, EntriesThatReachTheLimit) {
  // Only the 32-bit limit is lowered; the limit on the entry count stays out of reach.
  const ZipLimits limits{4096, 0xFFFF};
  // Both sizes count. Noise of 4091 bytes deflates to 4096 and is refused for its compressed size;
  // 300 lines are 4761 bytes and are refused for their own size, however well they shrink. 200
  // lines are 3174 bytes and pass.
  struct Case {
    const char* what;
    std::string data;
    ZipMethod method;
    bool refused;
  } cases[] = {
      {"stored, one byte below", zip_test::noise(4095, 1), ZipMethod::Stored, false},
      {"stored, at the limit", zip_test::noise(4096, 1), ZipMethod::Stored, true},
      // Noise deflates to 5 bytes more than its size.
      {"deflated, compressed below", zip_test::noise(4000, 2), ZipMethod::Deflate, false},
      {"deflated, compressed at the limit", zip_test::noise(4091, 2), ZipMethod::Deflate, true},
      {"deflated, text below", zip_test::lines(200), ZipMethod::Deflate, false},
      {"deflated, text beyond but compressed well below", zip_test::lines(300), ZipMethod::Deflate,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    // Several entries before it: the archive itself passes the limit.
    std::vector<EntrySpec> entries = {{"a", zip_test::noise(3000, 3), ZipMethod::Stored},
                                      {"b", zip_test::noise(3000, 4), ZipMethod::Stored},
                                      {"big", c.data, c.method}};
    // The two stored entries take 3031 bytes each, so "big" starts at 6062, already beyond 4096. A
    // case that passes shows that the limit applies to an entry's sizes and not to its place in
    // the archive.
    const Status written = zip_test::writeArchive(dir.path() / "a.zip", entries, {}, 1000, limits);
    if (!c.refused) {
      ASSERT_TRUE(written) << written.error();
      auto reader = zip_test::openArchive(dir.path() / "a.zip");
      ASSERT_TRUE(reader) << reader.error();
      EXPECT_TRUE(zip_test::readEntry(*reader, "big").value() == c.data);
      continue;
    }
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error(),
              "the entry is too large for a ZIP archive entry without ZIP64 (4 GiB or more)");
  }
}

TEST(ZipWriterRefuses, WritesTheFileDoesNotTake) {
  TempDir dir;
  const fs::path path = dir.path() / "read-only.zip";
  test::writeFile(path, "");
  auto readOnly = openRegularFile(path);  // a descriptor that cannot be written
  ASSERT_TRUE(readOnly);
  ZipWriter zip(readOnly->get());
  // Succeeds although the descriptor cannot be written, because the header is still in the
  // writer's buffer.
  ASSERT_TRUE(zip.beginEntry("big", ZipMethod::Stored));
  // The first write that reaches the file fails, and so does everything after.
  Status written = success();
  // Offers up to 800 KiB, enough to overflow the buffer, and stops at the first failure so that
  // its message is the one checked.
  for (int i = 0; i < 8 && written; ++i) written = zip.write(zip_test::noise(100 * 1024, i));
  ASSERT_FALSE(written);
  // Searching backwards from position 0 can match only at the start, so this tests the prefix and
  // leaves the system's own wording open.
  EXPECT_EQ(written.error().rfind("Write error: ", 0), 0u) << written.error();
  EXPECT_FALSE(zip.endEntry());
  EXPECT_FALSE(zip.finish());
}

}  // namespace
}  // namespace kp
