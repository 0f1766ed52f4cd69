/*
 * Runs the export command through the dispatcher, with a fake platform answering the save dialog,
 * and examines the archive it leaves on disk. The fixture stages media files below the fake app
 * data directory, because the export refuses sources outside its media folders. Successful exports
 * are checked down to entry order, headers and manifest text. Failed ones are checked for the
 * exact message, for the absence of leftovers and for an older file at the target staying as it
 * was.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "dispatch.h"
#include "fake_platform.h"
#include "file_size_limit.h"
#include "note_package.h"
#include "note_package_test_support.h"

namespace kp {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using test::FakePlatform;
using test::TempDir;
namespace pt = package_test;

class NotePackageExport : public ::testing::Test {
 protected:
  // Takes the folder name, such as images, not the kind of a media item, which is image.
  fs::path mediaDir(const std::string& kind) const {
    return dir.path() / "data" / "com.kestrelpad.app" / kind;
  }
  fs::path stage(const std::string& kind, const std::string& name, const std::string& bytes) {
    const fs::path path = mediaDir(kind) / name;
    pt::writeFile(path, bytes);
    return path;
  }
  // The dialog's answer has to be queued before the dispatch, because the command asks for the
  // target path while it runs.
  Answer exportTo(const fs::path& out, const std::string& content, const json& media) {
    platform.dialogAnswers.push_back(out);
    const json body = {{"fileName", "note"}, {"content", content}, {"media", media}};
    return commands.dispatch("export_md_zip", body.dump(), platform);
  }

  // Declared before platform, which is built from its path. Members are destroyed in reverse
  // order, so the folder also outlives the platform.
  TempDir dir;
  FakePlatform platform{dir.path()};
  Dispatcher commands{notePackageCommands()};
};

TEST_F(NotePackageExport, WritesEntriesInOrderWithFixedEncoding) {
  // Only 17 different rows repeat here, so the picture must shrink below a quarter of its size,
  // while the noise in the pdf hardly compresses and is still stored by the same method.
  std::string picture;
  for (int i = 0; i < 400; ++i) picture += "row " + std::to_string(i % 17) + " of pixels\n";
  const fs::path png = stage("images", "shot_1.png", picture);
  const fs::path pdf = stage("attachments", "report_2.pdf", pt::noiseBytes(300 * 1024, 7));
  const std::string content = "# 周报\n\n![](localimage://img_1)\r\n[r](localattachment://att_2)";
  // Media items come in two shapes: objects with named keys, and arrays in the order id, kind,
  // name, mime, source path. Unknown keys are ignored. An item with a null source path is listed
  // in the manifest but gets no data entry.
  const json media = json::array({
      {{"id", "img_1"},
       {"kind", "image"},
       {"name", "shot.png"},
       {"mime", "image/png"},
       {"sourcePath", png.string()},
       {"ignored", true}},
      json::array({"att_2", "attachment", "report.pdf", nullptr, pdf.string()}),
      {{"id", "vid_3"},
       {"kind", "video"},
       {"name", "clip.mp4"},
       {"mime", "video/mp4"},
       {"sourcePath", nullptr}},
  });
  const fs::path out = dir.path() / "out" / "周报 12.zip";
  fs::create_directories(out.parent_path());

  platform.dialogAnswers.push_back(out);
  const json body = {{"fileName", "周报 12"}, {"content", content}, {"media", media}};
  const Answer answer = commands.dispatch("export_md_zip", body.dump(), platform);
  ASSERT_TRUE(answer.ok) << answer.body;
  EXPECT_EQ(answer.body, json(out.string()).dump());

  ASSERT_EQ(platform.dialogs.size(), 1u);
  EXPECT_EQ(platform.dialogs[0].kind, DialogRequest::Kind::Save);
  EXPECT_EQ(platform.dialogs[0].suggestedName, "周报 12.zip");
  ASSERT_EQ(platform.dialogs[0].filters.size(), 1u);
  EXPECT_EQ(platform.dialogs[0].filters[0].name, "Zip archive");
  EXPECT_EQ(platform.dialogs[0].filters[0].extensions, std::vector<std::string>{"zip"});

  const json archive = pt::inspectZip(out);
  ASSERT_TRUE(archive.is_object());
  EXPECT_EQ(archive["comment"], "");
  EXPECT_EQ(archive["zip64"], false);
  EXPECT_TRUE(archive["testzip"].is_null());
  const auto& entries = archive["entries"];
  std::vector<std::string> names;
  for (const auto& e : entries) names.push_back(e["name"]);
  // Media entries follow the order of the list and are named by id, not by file name, so the ids
  // must be unique. vid_3 has no source and is absent.
  EXPECT_EQ(names,
            (std::vector<std::string>{"note.md", "manifest.json", "media/img_1", "media/att_2"}));
  for (const auto& e : entries) {
    SCOPED_TRACE(e["name"].get<std::string>());
    EXPECT_EQ(e["method"], 8);
    EXPECT_EQ(e["local"]["method"], 8);
    EXPECT_EQ(e["date_time"], json::array({1980, 1, 1, 0, 0, 0}));
    // A DOS date packs the years since 1980, the month and the day: 0x0021 is 0 << 9 | 1 << 5 | 1,
    // or 1 January 1980. With a fixed date the entries do not depend on the time of export.
    EXPECT_EQ(e["local"]["dos_date"], 0x0021);
    EXPECT_EQ(e["local"]["dos_time"], 0);
    EXPECT_EQ(e["is_dir"], false);
    EXPECT_EQ(e["comment"], "");
    EXPECT_EQ(e["flag_bits"].get<int>() & 1, 0) << "encrypted";
    // Where Python's zlib reproduces the stored data, it does so at level 6.
    if (e.contains("levels") && !e["levels"].empty()) {
      const auto levels = e["levels"].get<std::vector<int>>();
      EXPECT_NE(std::find(levels.begin(), levels.end(), 6), levels.end()) << e["levels"];
    }
  }
  EXPECT_EQ(entries[0]["b64"], pt::base64(content));
  // The manifest is compact JSON with its keys in alphabetical order. A missing mime is written as
  // null, and neither the source path nor unknown keys reach the package.
  EXPECT_EQ(entries[1]["b64"],
            pt::base64(R"([{"id":"img_1","kind":"image","mime":"image/png","name":"shot.png"},)"
                       R"({"id":"att_2","kind":"attachment","mime":null,"name":"report.pdf"},)"
                       R"({"id":"vid_3","kind":"video","mime":"video/mp4","name":"clip.mp4"}])"));
  EXPECT_EQ(entries[2]["file_size"], picture.size());
  EXPECT_LT(entries[2]["compress_size"], picture.size() / 4);
  EXPECT_EQ(entries[3]["file_size"], 300 * 1024);

  const auto tested = pt::unzipTest(out);
  EXPECT_EQ(tested.status, 0) << tested.out;
  // Nothing but the archive appears beside it.
  EXPECT_EQ(pt::filesBelow(out.parent_path()), std::set<std::string>{"周报 12.zip"});
}

TEST_F(NotePackageExport, NoteWithoutMediaHoldsNoteAndEmptyManifest) {
  const fs::path out = dir.path() / "empty.zip";
  const Answer answer = exportTo(out, "", json::array());
  ASSERT_TRUE(answer.ok) << answer.body;
  const json archive = pt::inspectZip(out);
  ASSERT_EQ(archive["entries"].size(), 2u);
  EXPECT_EQ(archive["entries"][0]["name"], "note.md");
  EXPECT_EQ(archive["entries"][0]["b64"], "");
  EXPECT_EQ(archive["entries"][1]["name"], "manifest.json");
  EXPECT_EQ(archive["entries"][1]["b64"], pt::base64("[]"));
  EXPECT_EQ(pt::unzipTest(out).status, 0);
}

TEST_F(NotePackageExport, ReplacesAnExistingFile) {
  const fs::path out = dir.path() / "again.zip";
  // The old content is not a zip, so the export has to replace it whole and cannot add to it.
  pt::writeFile(out, "an older file, not even a zip");
  const Answer answer = exportTo(out, "new", json::array());
  ASSERT_TRUE(answer.ok) << answer.body;
  EXPECT_EQ(pt::inspectZip(out)["entries"][0]["b64"], pt::base64("new"));
}

TEST_F(NotePackageExport, CancelledDialogsAnswerNullAndWriteNothing) {
  // An empty answer stands for a cancelled dialog, one for each command. Cancelling is no error:
  // the answer is ok and holds JSON null.
  platform.dialogAnswers.push_back(std::nullopt);
  platform.dialogAnswers.push_back(std::nullopt);
  const Answer exported =
      commands.dispatch("export_md_zip", R"({"fileName":"n","content":"c","media":[]})", platform);
  const Answer imported = commands.dispatch("import_md_zip", "{}", platform);
  EXPECT_TRUE(exported.ok);
  EXPECT_EQ(exported.body, "null");
  EXPECT_TRUE(imported.ok);
  EXPECT_EQ(imported.body, "null");
  ASSERT_EQ(platform.dialogs.size(), 2u);
  EXPECT_EQ(platform.dialogs[1].kind, DialogRequest::Kind::Open);
  EXPECT_EQ(platform.dialogs[1].filters[0].name, "Zip archive");
  EXPECT_TRUE(pt::filesBelow(dir.path()).empty());
}

TEST_F(NotePackageExport, FailuresNameTheStepAndLeaveNoArchive) {
  // This file exists and can be read, so the cases that point at it are refused for its place
  // alone.
  const fs::path secret = dir.path() / "secret.txt";
  pt::writeFile(secret, "not for export");
  struct Case {
    const char* what;
    // A function, so that a case's files and links are made when its turn comes and not while the
    // table is built.
    std::function<json()> media;
    std::string expected;
    bool outputFolderMissing = false;
  } cases[] = {
      {"a file outside the media directories",
       [&] {
         return json::array({json::array({"x", "image", "x", nullptr, secret.string()})});
       },
       "Failed to read media 'x': the file is not inside the media directories"},
      {"a link from a media directory to outside",
       [&] {
         fs::create_directories(mediaDir("images"));
         // The path starts inside images as text; the refusal depends on following the link to
         // where the file really is.
         fs::create_directory_symlink(dir.path(), mediaDir("images") / "link");
         return json::array({json::array(
             {"x", "image", "x", nullptr, (mediaDir("images") / "link" / "secret.txt").string()})});
       },
       "Failed to read media 'x': the file is not inside the media directories"},
      {"a path climbing out with ..",
       [&] {
         // Three steps up from images pass com.kestrelpad.app and data and reach the test folder,
         // so this path names the existing secret.txt.
         return json::array(
             {json::array({"x", "image", "x", nullptr,
                           (mediaDir("images") / ".." / ".." / ".." / "secret.txt").string()})});
       },
       "Failed to read media 'x': the file is not inside the media directories"},
      {"a missing staged file",
       [&] {
         return json::array({json::array(
             {"gone", "video", "v", nullptr, (mediaDir("videos") / "gone.mp4").string()})});
       },
       "Failed to read media 'gone': No such file or directory"},
      {"a folder",
       [&] {
         // POSIX lets a folder be opened for reading, so a successful open does not prove that the
         // source is a file.
         fs::create_directories(mediaDir("attachments") / "folder");
         return json::array({json::array(
             {"d", "attachment", "d", nullptr, (mediaDir("attachments") / "folder").string()})});
       },
       "Failed to read media 'd': Is a directory"},
      {"two items with one id",
       [&] {
         // Both items would become media/same. The clash shows at the second one, and the archive
         // begun by then must not remain.
         const auto a = stage("images", "a.png", "a").string();
         const auto b = stage("images", "b.png", "b").string();
         return json::array({json::array({"same", "image", "a", nullptr, a}),
                             json::array({"same", "image", "b", nullptr, b})});
       },
       "Failed to create media entry: File already exists"},
      {"a file of 4 GiB",
       [&] {
         const fs::path big = stage("videos", "big.mp4", "");
         // 4 << 30 is 4294967296, one more than the 32-bit size field of a plain zip entry can
         // hold.
         fs::resize_file(big, 4ull << 30);  // sparse: no disk space used
         return json::array({json::array({"big", "video", "big.mp4", nullptr, big.string()})});
       },
       "Failed to write media 'big': the file is too large for a package entry (4 GiB or more)"},
      {"a folder that does not exist", [] { return json::array(); },
       "Failed to create zip: No such file or directory", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The target gets a folder of its own, apart from the staged sources, so that whatever is
    // found there after a failure was left by the export.
    TempDir outDir;
    const fs::path out =
        c.outputFolderMissing ? outDir.path() / "missing" / "n.zip" : outDir.path() / "n.zip";
    const Answer answer = exportTo(out, "text", c.media());
    EXPECT_FALSE(answer.ok);
    EXPECT_EQ(answer.body, c.expected);
    EXPECT_TRUE(pt::filesBelow(outDir.path()).empty());
  }
}

TEST_F(NotePackageExport, FailureKeepsTheFileThatWasThere) {
  const fs::path out = dir.path() / "kept.zip";
  pt::writeFile(out, "previous export");
  // The missing picture stops the export after the target was chosen, so the older file may be
  // replaced only once the new archive is complete.
  const Answer answer =
      exportTo(out, "text",
               json::array({json::array(
                   {"gone", "image", "g", nullptr, (mediaDir("images") / "gone.png").string()})}));
  EXPECT_FALSE(answer.ok);
  EXPECT_EQ(pt::readFile(out), "previous export");
  EXPECT_EQ(pt::filesBelow(dir.path()), std::set<std::string>{"kept.zip"});
}

TEST_F(NotePackageExport, WriteFailureRemovesThePartialArchive) {
  const fs::path big = stage("videos", "big.mp4", pt::noiseBytes(512 * 1024, 3));
  TempDir outDir;
  const fs::path out = outDir.path() / "n.zip";
  Answer answer;
  {
    // The limit covers the export alone. The 512 KiB source has to be staged before it, or staging
    // would fail first, and as noise it cannot be compressed to fit below 128 KiB.
    test::FileSizeLimit limit(128 * 1024);
    answer =
        exportTo(out, "text",
                 json::array({json::array({"big", "video", "big.mp4", nullptr, big.string()})}));
  }
  EXPECT_FALSE(answer.ok);
  EXPECT_EQ(answer.body, "Failed to write media 'big': Write error: File too large");
  EXPECT_TRUE(pt::filesBelow(outDir.path()).empty());
}

}  // namespace
}  // namespace kp
