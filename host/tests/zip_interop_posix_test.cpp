// Our archives checked by Info-ZIP's unzip and Python's zipfile, and archives
// written by Info-ZIP's zip and by Python's zipfile (ZIP64, data descriptors,
// comments) read back by ours.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "fake_platform.h"
#include "note_package_test_support.h"
#include "zip_format.h"
#include "zip_reader.h"
#include "zip_test_support.h"
#include "zip_writer.h"

namespace kp {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using test::TempDir;
using zip_test::EntrySpec;
namespace pt = package_test;

TEST(ZipInterop, OurArchivesPassUnzipAndPython) {
  TempDir dir;
  const fs::path path = dir.path() / "ours.zip";
  const std::vector<EntrySpec> entries = {
      {"note.md", "# 周报\r\n" + zip_test::lines(200), ZipMethod::Deflate},
      {"manifest.json", "[]", ZipMethod::Stored},
      {"empty", "", ZipMethod::Deflate},
      // Larger than the writer's buffer, so its header is completed in the file.
      {"media/视频 1.mp4", zip_test::noise(1200 * 1024, 5), ZipMethod::Deflate},
      {"media/stored.bin", zip_test::noise(400 * 1024, 6), ZipMethod::Stored},
      {"media/log.txt", zip_test::lines(100000), ZipMethod::Deflate},
  };
  ASSERT_TRUE(zip_test::writeArchive(path, entries, "exported by a test"));

  const auto tested = pt::unzipTest(path);
  EXPECT_EQ(tested.status, 0) << tested.out;
  for (const EntrySpec& e : entries) {
    // unzip takes names as patterns; none of these holds a pattern character.
    const auto extracted = pt::runShell("LC_ALL=C.UTF-8 unzip -p " + pt::shellQuote(path.string()) +
                                        " " + pt::shellQuote(e.name));
    EXPECT_EQ(extracted.status, 0) << e.name;
    EXPECT_TRUE(extracted.out == e.data) << e.name;
  }

  const json archive = pt::inspectZip(path);
  ASSERT_TRUE(archive.is_object());
  EXPECT_EQ(archive["comment"], "exported by a test");
  EXPECT_EQ(archive["zip64"], false);
  EXPECT_TRUE(archive["testzip"].is_null());
  ASSERT_EQ(archive["entries"].size(), entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const json& e = archive["entries"][i];
    SCOPED_TRACE(entries[i].name);
    EXPECT_EQ(e["name"], entries[i].name);
    const int method = entries[i].method == ZipMethod::Deflate ? 8 : 0;
    EXPECT_EQ(e["method"], method);
    EXPECT_EQ(e["local"]["method"], method);
    EXPECT_EQ(e["flag_bits"], 0x800);  // UTF-8 names, no encryption, no data descriptor
    EXPECT_EQ(e["local"]["flags"], 0x800);
    EXPECT_EQ(e["date_time"], json::array({1980, 1, 1, 0, 0, 0}));
    EXPECT_EQ(e["local"]["dos_date"], 0x0021);
    EXPECT_EQ(e["local"]["dos_time"], 0);
    EXPECT_EQ(e["file_size"], entries[i].data.size());
    EXPECT_EQ(e["central_extra_ids"], json::array());
    EXPECT_EQ(e["local"]["extra_ids"], json::array());
    if (e.contains("levels") && method == 8 && !entries[i].data.empty()) {
      const auto levels = e["levels"].get<std::vector<int>>();
      EXPECT_NE(std::find(levels.begin(), levels.end(), 6), levels.end()) << e["levels"];
    }
    if (e.contains("b64")) {
      EXPECT_EQ(e["b64"], pt::base64(entries[i].data));
    }
  }
}

// Archives that take the ZIP64 paths (small ones, written with small limits)
// read by unzip and Python. Neither knows of our limits: each finds the marker
// values in the fields that overflow and must take the ZIP64 records to read
// the archive at all.
TEST(ZipInterop, OurZip64ArchivesPassUnzipAndPython) {
  TempDir dir;
  for (const zip_test::Zip64Case& c : zip_test::zip64Cases()) {
    SCOPED_TRACE(c.what);
    const fs::path path = dir.path() / "zip64.zip";
    fs::remove(path);
    ASSERT_TRUE(zip_test::writeArchive(path, c.entries, "exported", 1000, c.limits));

    const auto tested = pt::unzipTest(path);
    EXPECT_EQ(tested.status, 0) << tested.out;
    EXPECT_NE(tested.out.find("No errors detected"), std::string::npos) << tested.out;
    std::size_t testedEntries = 0;
    for (std::size_t at = 0; (at = tested.out.find("testing: ", at)) != std::string::npos; ++at)
      ++testedEntries;
    EXPECT_EQ(testedEntries, c.entries.size()) << tested.out;

    const json archive = pt::inspectZip(path);
    ASSERT_TRUE(archive.is_object());
    EXPECT_EQ(archive["comment"], "exported");
    EXPECT_TRUE(archive["testzip"].is_null());
    EXPECT_EQ(archive["zip64"], c.anyZip64());
    ASSERT_EQ(archive["entries"].size(), c.entries.size());
    std::uint64_t offset = 0;
    for (std::size_t i = 0; i < c.entries.size(); ++i) {
      const json& e = archive["entries"][i];
      SCOPED_TRACE(c.entries[i].name);
      EXPECT_EQ(e["name"], c.entries[i].name);
      EXPECT_EQ(e["b64"], pt::base64(c.entries[i].data));
      // Where Python found the local header: from the ZIP64 extra field for
      // the entries beyond the limit.
      EXPECT_EQ(e["header_offset"], offset);
      const bool zip64 = i >= c.firstZip64Offset;
      EXPECT_EQ(e["version_needed"], zip64 ? 45 : 20);
      EXPECT_EQ(e["central_extra_ids"], zip64 ? json::array({1}) : json::array());
      EXPECT_EQ(e["local"]["extra_ids"], json::array());
      EXPECT_EQ(e["local"]["version_needed"], 20);
      offset += zip::kLocalHeaderSize + c.entries[i].name.size() +
                e["compress_size"].get<std::uint64_t>();
    }
  }
}

// Source files for the other tools, and a check that our reader gives back
// each of them under its name in an archive.
class OtherTools : public ::testing::Test {
 protected:
  void SetUp() override {
    files = {
        {"text.txt", zip_test::lines(20000)},
        {"noise.bin", zip_test::noise(300 * 1024, 8)},
        {"empty.txt", ""},
        {"报告.txt", "一份报告\n"},
    };
    for (const auto& [name, bytes] : files) pt::writeFile(dir.path() / "src" / name, bytes);
  }
  std::string sourceList() const {
    std::string list;
    for (const auto& [name, bytes] : files) list += " " + pt::shellQuote(name);
    return list;
  }
  void expectReadsBack(const fs::path& archive, const std::string& prefix,
                       const std::string& comment = "") {
    auto reader = zip_test::openArchive(archive);
    ASSERT_TRUE(reader) << reader.error();
    EXPECT_EQ(reader->comment(), comment);
    for (const auto& [name, bytes] : files) {
      SCOPED_TRACE(prefix + name);
      auto data = zip_test::readEntry(*reader, prefix + name);
      ASSERT_TRUE(data) << data.error();
      EXPECT_TRUE(*data == bytes);
    }
  }
  std::string hasZip64Records(const fs::path& archive) const {
    const std::string bytes = pt::readFile(archive);
    std::string sig;
    zip::put32(sig, zip::kZip64EndSig);
    return bytes.find(sig) == std::string::npos ? "no" : "yes";
  }

  TempDir dir;
  std::vector<std::pair<std::string, std::string>> files;
};

TEST_F(OtherTools, InfoZipArchives) {
  const std::string src = pt::shellQuote((dir.path() / "src").string());
  struct Variant {
    const char* what;
    std::string command;  // run in the source folder, writes ../out.zip
    std::string comment;
    const char* zip64Records;
  } variants[] = {
      {"deflated", "zip -q -6 ../out.zip" + sourceList(), "", "no"},
      {"stored", "zip -q -0 ../out.zip" + sourceList(), "", "no"},
      {"ZIP64 extra fields and end records", "zip -q -fz ../out.zip" + sourceList(), "", "yes"},
      {"a comment", "zip -q ../out.zip" + sourceList() + " && echo 'a note' | zip -q -z ../out.zip",
       "a note", "no"},
      // Written to a pipe, zip cannot go back: data descriptors.
      {"streamed", "zip -q -" + sourceList() + " | cat > ../out.zip", "", "no"},
  };
  for (const Variant& v : variants) {
    SCOPED_TRACE(v.what);
    fs::remove(dir.path() / "out.zip");
    const auto made = pt::runShell("cd " + src + " && (" + v.command + ") 2>&1");
    ASSERT_EQ(made.status, 0) << made.out;
    expectReadsBack(dir.path() / "out.zip", "", v.comment);
    EXPECT_EQ(hasZip64Records(dir.path() / "out.zip"), v.zip64Records);
  }
  // Read from a pipe: an entry of a size not known in advance.
  fs::remove(dir.path() / "out.zip");
  const auto piped = pt::runShell("cd " + src + " && cat text.txt | zip -q - - | cat > ../out.zip");
  ASSERT_EQ(piped.status, 0) << piped.out;
  auto reader = zip_test::openArchive(dir.path() / "out.zip");
  ASSERT_TRUE(reader) << reader.error();
  EXPECT_TRUE(zip_test::readEntry(*reader, "-").value() == files[0].second);
}

TEST_F(OtherTools, PythonArchives) {
  std::string paths;
  for (const auto& [name, bytes] : files)
    paths += " " + pt::shellQuote((dir.path() / "src" / name).string());
  struct Variant {
    const char* what;
    json options;
    const char* zip64Records;
  } variants[] = {
      {"deflated", json::object(), "no"},
      {"stored", {{"method", "store"}}, "no"},
      {"ZIP64 local fields, stored", {{"method", "store"}, {"force_zip64", true}}, "no"},
      {"ZIP64 local fields, deflated", {{"force_zip64", true}}, "no"},
      {"ZIP64 everywhere, stored", {{"method", "store"}, {"zip64_limits", true}}, "yes"},
      {"ZIP64 everywhere, deflated, a comment",
       {{"zip64_limits", true}, {"comment", "备注 PK\u0005\u0006 inside"}},
       "yes"},
      {"data descriptors", {{"stream", true}}, "no"},
      {"data descriptors, stored, ZIP64",
       {{"stream", true}, {"method", "store"}, {"zip64_limits", true}},
       "yes"},
  };
  for (const Variant& v : variants) {
    SCOPED_TRACE(v.what);
    const fs::path out = dir.path() / "py.zip";
    const auto made = pt::runShell(pt::packageTool() + " write " + pt::shellQuote(out.string()) +
                                   " " + pt::shellQuote(v.options.dump()) + paths + " 2>&1");
    ASSERT_EQ(made.status, 0) << made.out;
    expectReadsBack(out, "media/", v.options.value("comment", ""));
    EXPECT_EQ(hasZip64Records(out), v.zip64Records);
  }
}

}  // namespace
}  // namespace kp
