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
  ASSERT_TRUE(zip_test::writeArchive(path, entries, "an archive comment"));

  auto reader = zip_test::openArchive(path);
  ASSERT_TRUE(reader) << reader.error();
  EXPECT_EQ(reader->comment(), "an archive comment");
  ASSERT_EQ(reader->entries().size(), entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const ZipEntryInfo& info = reader->entries()[i];
    SCOPED_TRACE(entries[i].name);
    EXPECT_EQ(info.name, entries[i].name);
    EXPECT_EQ(info.method, entries[i].method == ZipMethod::Deflate ? 8 : 0);
    EXPECT_EQ(info.size, entries[i].data.size());
    EXPECT_EQ(info.flags, zip::kFlagUtf8);
    if (entries[i].method == ZipMethod::Stored) {
      EXPECT_EQ(info.compressedSize, info.size);
    }
    // Read in pieces of several sizes, one byte at a time for the small ones.
    for (std::size_t piece : {std::size_t{1}, std::size_t{4093}, std::size_t{1} << 20}) {
      if (piece == 1 && info.size > 10000) continue;
      auto data = zip_test::readEntry(*reader, entries[i].name, piece);
      ASSERT_TRUE(data) << data.error();
      EXPECT_TRUE(*data == entries[i].data) << "piece " << piece;
    }
  }
  const ZipEntryInfo* text = reader->find("media/text.txt");
  ASSERT_NE(text, nullptr);
  EXPECT_LT(text->compressedSize, text->size / 10);
}

TEST(ZipRoundTrip, EntriesAreFoundByTheirExactNameOnly) {
  TempDir dir;
  const fs::path path = dir.path() / "names.zip";
  ASSERT_TRUE(zip_test::writeArchive(path, {{"note.md", "n"}, {"media/a", "a"}}));
  auto reader = zip_test::openArchive(path);
  ASSERT_TRUE(reader) << reader.error();
  using namespace std::string_view_literals;
  for (std::string_view other : {"note.m"sv, "note.md "sv, "NOTE.md"sv, "/note.md"sv, "media/"sv,
                                 "media/a/"sv, "note.md\0x"sv, ""sv}) {
    SCOPED_TRACE(std::string(other));
    EXPECT_EQ(reader->find(other), nullptr);
    auto opened = reader->openEntry(other);
    ASSERT_FALSE(opened);
    EXPECT_EQ(opened.error(), "No such file");
  }
  EXPECT_EQ(zip_test::readEntry(*reader, "media/a").value(), "a");
}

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
  for (int i = 0; i < 3000; ++i)
    entries.push_back({"media/m" + std::to_string(i), std::to_string(i * 7919),
                       i % 2 ? ZipMethod::Stored : ZipMethod::Deflate});
  ASSERT_TRUE(zip_test::writeArchive(path, entries));
  auto reader = zip_test::openArchive(path);
  ASSERT_TRUE(reader) << reader.error();
  ASSERT_EQ(reader->entries().size(), entries.size());
  for (int i : {0, 1, 1234, 2999})
    EXPECT_EQ(zip_test::readEntry(*reader, entries[i].name).value(), entries[i].data);
}

TEST(ZipWriterRefuses, BadNamesAndCallsOutOfOrder) {
  TempDir dir;
  auto created = createNewFile(dir.path() / "refused.zip");
  ASSERT_TRUE(created && *created);
  FileHandle file = std::move(**created);
  {
    ZipWriter zip(file.get());
    EXPECT_EQ(zip.beginEntry("", ZipMethod::Deflate).error(), "Invalid argument");
    EXPECT_EQ(zip.beginEntry(std::string_view("a\0b", 3), ZipMethod::Deflate).error(),
              "Invalid argument");
    EXPECT_EQ(zip.beginEntry(std::string(70000, 'n'), ZipMethod::Deflate).error(),
              "Invalid argument");
    ASSERT_TRUE(zip.beginEntry("a", ZipMethod::Deflate));
    ASSERT_TRUE(zip.write("a"));
    ASSERT_TRUE(zip.endEntry());
    // A refused name leaves the archive usable.
    EXPECT_EQ(zip.beginEntry("a", ZipMethod::Stored).error(), "File already exists");
    EXPECT_EQ(zip.finish(std::string(70000, 'c')).error(), "Invalid argument");
    ASSERT_TRUE(zip.beginEntry("b", ZipMethod::Stored));
    ASSERT_TRUE(zip.endEntry());
    ASSERT_TRUE(zip.finish());
  }
  ASSERT_TRUE(file.close());
  auto reader = zip_test::openArchive(dir.path() / "refused.zip");
  ASSERT_TRUE(reader) << reader.error();
  ASSERT_EQ(reader->entries().size(), 2u);

  // Calls out of order break the writer for good.
  TempDir other;
  auto second = createNewFile(other.path() / "broken.zip");
  ASSERT_TRUE(second && *second);
  ZipWriter zip((*second)->get());
  EXPECT_FALSE(zip.write("data without an entry"));
  EXPECT_FALSE(zip.beginEntry("a", ZipMethod::Stored));
  EXPECT_FALSE(zip.finish());
}

TEST(ZipWriterRefuses, WritesTheFileDoesNotTake) {
  TempDir dir;
  const fs::path path = dir.path() / "read-only.zip";
  test::writeFile(path, "");
  auto readOnly = openRegularFile(path);  // a descriptor that cannot be written
  ASSERT_TRUE(readOnly);
  ZipWriter zip(readOnly->get());
  ASSERT_TRUE(zip.beginEntry("big", ZipMethod::Stored));
  // The first write that reaches the file fails, and so does everything after.
  Status written = success();
  for (int i = 0; i < 8 && written; ++i) written = zip.write(zip_test::noise(100 * 1024, i));
  ASSERT_FALSE(written);
  EXPECT_EQ(written.error().rfind("Write error: ", 0), 0u) << written.error();
  EXPECT_FALSE(zip.endEntry());
  EXPECT_FALSE(zip.finish());
}

}  // namespace
}  // namespace kp
