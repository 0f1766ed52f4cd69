// The note package commands end to end on every system (the Linux-only tests
// beside this one check the archives with Info-ZIP and Python as well): an
// export read back by the ZIP reader and imported again, under names outside
// ASCII, and a failed export that leaves the folder as it was.
#include "note_package.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "dispatch.h"
#include "fake_platform.h"
#include "path_text.h"
#include "test_files.h"
#include "zip_format.h"
#include "zip_test_support.h"

namespace kp {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using test::FakePlatform;
using test::TempDir;

// Each test gets its own temporary folder, fake platform and dispatcher, so staged files and
// queued dialog answers do not carry over from one test to the next.
class NotePackage : public ::testing::Test {
 protected:
  // Puts a source file under the app's data folder, in a subfolder named after its kind, and
  // returns the path for use as a media item's source. Names go through pathFromText because the
  // tests use names outside ASCII.
  fs::path stage(const std::string& kind, const std::string& name, const std::string& bytes) {
    const fs::path folder = dir.path() / "data" / "com.kestrelpad.app" / kind;
    fs::create_directories(folder);
    const fs::path path = folder / pathFromText(name);
    test::writeFile(path, bytes);
    return path;
  }
  Answer exportTo(const fs::path& out, const std::string& content, const json& media) {
    // The answer is queued before the dispatch because the command asks for its target through the
    // platform's dialog while it runs.
    platform.dialogAnswers.push_back(out);
    const json body = {{"fileName", "n"}, {"content", content}, {"media", media}};
    return commands.dispatch("export_md_zip", body.dump(), platform);
  }

  // Must stay above platform, whose initialiser calls dir.path(): members are initialised in the
  // order they are declared.
  TempDir dir;
  FakePlatform platform{dir.path()};
  Dispatcher commands{notePackageCommands()};
};

TEST_F(NotePackage, ExportedPackageReadsBackAndImports) {
  // The two media files are opposites: noise that Deflate cannot shrink, and repetitive text that
  // it shrinks well.
  const std::string picture = zip_test::noise(600 * 1024, 11);
  const std::string notes = zip_test::lines(5000);
  const json media = json::array({
      {{"id", "img_1"},
       {"kind", "image"},
       {"name", "照片.png"},
       {"mime", "image/png"},
       {"sourcePath", pathText(stage("images", "照片_1.png", picture))}},
      {{"id", "att_2"},
       {"kind", "attachment"},
       {"name", "记录.txt"},
       {"sourcePath", pathText(stage("attachments", "记录_2.txt", notes))}},
  });
  const std::string content = "# 周报\r\n![](localimage://img_1)";
  const fs::path out = dir.path() / pathFromText("导出 1.zip");
  const Answer exported = exportTo(out, content, media);
  ASSERT_TRUE(exported.ok) << exported.body;

  auto reader = zip_test::openArchive(out);
  ASSERT_TRUE(reader) << reader.error();
  std::vector<std::string> names;
  // The noise is expected to be stored with Deflate too, and the UTF-8 flag is set even on names
  // that are plain ASCII.
  for (const ZipEntryInfo& entry : reader->entries()) {
    names.push_back(entry.name);
    EXPECT_EQ(entry.method, zip::kMethodDeflate) << entry.name;
    EXPECT_EQ(entry.flags, zip::kFlagUtf8) << entry.name;
  }
  // The note and the manifest come first, then the media in the order of the request. Media
  // entries are named by id alone, so the Chinese file names travel only in the manifest.
  EXPECT_EQ(names,
            (std::vector<std::string>{"note.md", "manifest.json", "media/img_1", "media/att_2"}));
  EXPECT_EQ(zip_test::readEntry(*reader, "note.md").value(), content);
  // Compared inside EXPECT_TRUE so that a mismatch does not print 600 KiB of binary data.
  EXPECT_TRUE(zip_test::readEntry(*reader, "media/img_1").value() == picture);
  EXPECT_LT(reader->find("media/att_2")->compressedSize, notes.size() / 5);

  // The import dialog is answered with the archive just written, which closes the loop from export
  // to import.
  platform.dialogAnswers.push_back(out);
  const Answer imported = commands.dispatch("import_md_zip", "{}", platform);
  ASSERT_TRUE(imported.ok) << imported.body;
  const json result = json::parse(imported.body);
  EXPECT_EQ(result["content"], content);
  ASSERT_EQ(result["media"].size(), 2u);
  EXPECT_EQ(result["media"][0]["name"], "照片.png");
  EXPECT_TRUE(test::readFile(pathFromText(result["media"][0]["path"].get<std::string>())) ==
              picture);
  EXPECT_TRUE(test::readFile(pathFromText(result["media"][1]["path"].get<std::string>())) == notes);
}

TEST_F(NotePackage, FailedExportLeavesTheFolderAsItWas) {
  const fs::path kept = dir.path() / "out" / "kept.zip";
  fs::create_directories(kept.parent_path());
  test::writeFile(kept, "previous export");
  // Not created on purpose, so that reading it fails once the export is under way.
  const fs::path missing = dir.path() / "data" / "com.kestrelpad.app" / "images" / "gone.png";
  struct Case {
    fs::path out;
    json media;
    std::string error;
  } cases[] = {
      {kept, json::array({json::array({"gone", "image", "g", nullptr, pathText(missing)})}),
       "Failed to read media 'gone': "},
      {dir.path() / "out" / "new.zip",
       json::array(
           {json::array({"same", "image", "a", nullptr, pathText(stage("images", "a.png", "a"))}),
            json::array({"same", "image", "b", nullptr, pathText(stage("images", "b.png", "b"))})}),
       "Failed to create media entry: File already exists"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    const Answer answer = exportTo(c.out, "text", c.media);
    EXPECT_FALSE(answer.ok);
    // rfind with position 0 matches only at the start, so this is a prefix test. It lets the first
    // case leave out the reason that follows the colon.
    EXPECT_EQ(answer.body.rfind(c.error, 0), 0u) << answer.body;
    // Neither new.zip nor a leftover temporary file may appear. In the first case kept.zip is the
    // export's own target, so its old content must outlive the failure; in the second it is just a
    // neighbour.
    EXPECT_EQ(test::listDir(kept.parent_path()), std::set<std::string>{"kept.zip"});
    EXPECT_EQ(test::readFile(kept), "previous export");
  }
}

}  // namespace
}  // namespace kp
