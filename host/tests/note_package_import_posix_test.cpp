/*
 * Imports note packages through the dispatcher and checks both the JSON answer and the files that
 * appear below the app data directory. Packages come from the real export or are crafted entry by
 * entry, which allows damaged, encrypted and contradictory ones. A line runs through the cases:
 * media that cannot be read are skipped, while a missing note or manifest, or a failed write,
 * fails the whole import and removes the files it stored. The last test calls the writer and
 * importer directly from several threads.
 */
#include "note_package_import.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "dispatch.h"
#include "fake_platform.h"
#include "file_size_limit.h"
#include "note_package.h"
#include "note_package_test_support.h"
#include "note_package_writer.h"

namespace kp {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using test::FakePlatform;
using test::TempDir;
namespace pt = package_test;

class NotePackageImport : public ::testing::Test {
 protected:
  fs::path dataDir() const { return dir.path() / "data" / "com.kestrelpad.app"; }
  fs::path stage(const std::string& kind, const std::string& name, const std::string& bytes) {
    const fs::path path = dataDir() / kind / name;
    pt::writeFile(path, bytes);
    return path;
  }
  // The counter keeps the packages of one test apart. They lie beside the data directory, not in
  // it, so stored() does not count them.
  fs::path craft(const json& entries) {
    const fs::path path = dir.path() / ("crafted-" + std::to_string(crafted++) + ".zip");
    pt::craftZip(path, {{"entries", entries}});
    return path;
  }
  Answer importFrom(const fs::path& package) {
    platform.dialogAnswers.push_back(package);
    // The import takes no arguments: an empty body works here just as {} does in other tests.
    return commands.dispatch("import_md_zip", "", platform);
  }
  // The media files below the data directory.
  std::set<std::string> stored() const { return pt::filesBelow(dataDir()); }

  TempDir dir;
  FakePlatform platform{dir.path()};
  Dispatcher commands{notePackageCommands()};
  int crafted = 0;
};

TEST_F(NotePackageImport, ReadsBackAnExportedPackageWithNewFilesAndTheSameIds) {
  const std::string picture = pt::noiseBytes(70 * 1024, 1);
  const std::string pdf = "%PDF-1.4 report";
  const std::string clip = pt::noiseBytes(200 * 1024, 2);
  const json media = json::array({
      {{"id", "img_1"},
       {"kind", "image"},
       {"name", "shot.png"},
       {"mime", "image/png"},
       {"sourcePath", stage("images", "shot_1.png", picture).string()}},
      {{"id", "att_2"},
       {"kind", "attachment"},
       {"name", "报告.pdf"},
       {"sourcePath", stage("attachments", "r_2.pdf", pdf).string()}},
      {{"id", "vid_3"},
       {"kind", "video"},
       {"name", "clip.mp4"},
       {"mime", "video/mp4"},
       {"sourcePath", stage("videos", "c_3.mp4", clip).string()}},
      {{"id", "img_4"}, {"kind", "image"}, {"name", "unstaged.png"}, {"mime", nullptr}},
  });
  const std::string content =
      "\xEF\xBB\xBF# 笔记\r\n![](localimage://img_1) <video src=\"videofile://vid_3\">";
  const fs::path package = dir.path() / "note.zip";
  platform.dialogAnswers.push_back(package);
  const json args = {{"fileName", "note"}, {"content", content}, {"media", media}};
  ASSERT_TRUE(commands.dispatch("export_md_zip", args.dump(), platform).ok);

  std::vector<std::string> firstPaths;
  // The second round imports the same package again and must store new files beside those of the
  // first, under the same ids.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    const Answer answer = importFrom(package);
    ASSERT_TRUE(answer.ok) << answer.body;
    // ordered_json keeps the keys as they were written, where plain json would sort them; the
    // check of the key order below relies on it.
    const auto result = nlohmann::ordered_json::parse(answer.body);
    EXPECT_EQ(result["content"], content);  // byte-order mark and line ends unchanged
    const auto& items = result["media"];
    // Four items were exported. img_4 had no source file, so the package holds no data for it and
    // the import leaves it out.
    ASSERT_EQ(items.size(), 3u);
    struct Expected {
      const char* id;
      const char* kind;
      const char* name;
      const char* mime;
      const char* pattern;
      const std::string* bytes;
    } expected[] = {
        {"img_1", "image", "shot.png", "image/png", R"(images/shot_\d+\.png)", &picture},
        {"att_2", "attachment", "报告.pdf", nullptr, R"(attachments/报告_\d+\.pdf)", &pdf},
        {"vid_3", "video", "clip.mp4", "video/mp4", R"(videos/clip_\d+\.mp4)", &clip},
    };
    for (std::size_t i = 0; i < 3; ++i) {
      const auto& item = items[i];
      std::vector<std::string> keys;
      for (const auto& [key, value] : item.items()) keys.push_back(key);
      const std::vector<std::string> withMime = {"id", "kind", "name", "mime", "path"};
      const std::vector<std::string> withoutMime = {"id", "kind", "name", "path"};
      // An absent mime means that the key is left out of the answer, not that it is null.
      EXPECT_EQ(keys, expected[i].mime ? withMime : withoutMime);
      EXPECT_EQ(item["id"], expected[i].id);
      EXPECT_EQ(item["kind"], expected[i].kind);
      EXPECT_EQ(item["name"], expected[i].name);
      if (expected[i].mime) {
        EXPECT_EQ(item["mime"], expected[i].mime);
      }
      const fs::path path = item["path"].get<std::string>();
      // A stored name is the stem, an underscore, digits and the extension, so shot.png becomes
      // images/shot_<digits>.png.
      EXPECT_TRUE(
          std::regex_match(fs::relative(path, dataDir()).string(), std::regex(expected[i].pattern)))
          << path;
      EXPECT_EQ(pt::readFile(path), *expected[i].bytes);
      if (round == 0)
        firstPaths.push_back(path);
      else
        EXPECT_NE(path, firstPaths[i]);
    }
  }
  // One save dialog from the export and one open dialog for each of the two rounds.
  ASSERT_EQ(platform.dialogs.size(), 3u);
  EXPECT_EQ(platform.dialogs[1].kind, DialogRequest::Kind::Open);
  ASSERT_EQ(platform.dialogs[1].filters.size(), 1u);
  EXPECT_EQ(platform.dialogs[1].filters[0].name, "Zip archive");
  EXPECT_EQ(platform.dialogs[1].filters[0].extensions, std::vector<std::string>{"zip"});
}

TEST_F(NotePackageImport, CraftedPackages) {
  const json note = {{"name", "note.md"}, {"text", "# hi"}};
  auto manifest = [](const json& list) {
    return json{{"name", "manifest.json"}, {"text", list.dump()}};
  };
  auto item = [](const char* id, const char* kind, const char* name) {
    return json{{"id", id}, {"kind", kind}, {"name", name}};
  };
  auto data = [](const char* id, const char* text) {
    return json{{"name", std::string("media/") + id}, {"text", text}};
  };
  // A broken manifest counts as an empty list, but a missing one is an error. In the code page
  // case "Title: " fills bytes 0 to 6, so the first bad byte is at offset 7. The NUL name is built
  // with an explicit length of 7, as a plain literal would end after the a; it follows a stored
  // file to show that this file is removed again.
  struct Case {
    const char* what;
    json entries;
    std::string error;                                       // empty: success expected
    std::vector<std::pair<std::string, std::string>> media;  // id, stored path pattern
  } cases[] = {
      {"a manifest that is an object",
       json::array({note, manifest(json::object()), data("a", "A")}),
       "",
       {}},
      {"a manifest that is not JSON",
       json::array({note, {{"name", "manifest.json"}, {"text", "[{"}}, data("a", "A")}),
       "",
       {}},
      {"no manifest",
       json::array({note, data("a", "A")}),
       "Missing entry 'manifest.json': No such file",
       {}},
      {"no note",
       json::array({manifest(json::array()), data("a", "A")}),
       "Missing entry 'note.md': No such file",
       {}},
      {"a note in a legacy code page",
       json::array({{{"name", "note.md"}, {"b64", pt::base64("Title: \xD6\xD0\xCE\xC4")}},
                    manifest(json::array())}),
       "note.md is not valid UTF-8: invalid UTF-8 sequence at byte offset 7",
       {}},
      {"a damaged note",
       json::array(
           {{{"name", "note.md"}, {"text", "# hi"}, {"bad_crc", true}}, manifest(json::array())}),
       "Failed to read entry 'note.md': CRC error",
       {}},
      {"a manifest beyond its size limit",
       json::array(
           {note, {{"name", "manifest.json"}, {"text", "["}, {"pad", 4 << 20}, {"suffix", "]"}}}),
       "Failed to read entry 'manifest.json': the entry is larger than 4 MiB",
       {}},
      {"a name with a NUL character after a stored file",
       json::array(
           {note,
            manifest(json::array(
                {item("ok", "image", "ok.png"),
                 json{{"id", "z"}, {"kind", "image"}, {"name", std::string("a\0b.png", 7)}}})),
            data("ok", "O"), data("z", "Z")}),
       "Failed to write media: the file name contains a NUL character",
       {}},
      {"missing, damaged, encrypted and unsupported media are skipped",
       json::array(
           {note,
            manifest(json::array({item("gone", "image", "g.png"), item("crc", "image", "c.png"),
                                  item("bits", "image", "b.png"), item("locked", "image", "l.png"),
                                  item("odd", "image", "o.png"), item("fine", "image", "f.png")})),
            {{"name", "media/crc"}, {"text", "data"}, {"bad_crc", true}},
            {{"name", "media/bits"}, {"text", std::string(2000, 'b')}, {"corrupt", true}},
            {{"name", "media/locked"}, {"text", "secret"}, {"encrypted", true}},
            {{"name", "media/odd"}, {"text", "odd"}, {"method", "store"}, {"method_id", 97}},
            {{"name", "media/fine"}, {"text", "ok"}, {"method", "store"}}}),
       "",
       {{"fine", R"(images/f_\d+\.png)"}}},
      {"kinds choose the directory, unknown kinds go to images",
       json::array({note,
                    manifest(json::array({item("a", "audio", "a.mp3"), item("v", "video", "v.mp4"),
                                          item("t", "attachment", "t.txt"),
                                          json::array({"i", "image", "i.gif", nullptr})})),
                    data("a", "A"), data("v", "V"), data("t", "T"), data("i", "I")}),
       "",
       {{"a", R"(images/a_\d+\.mp3)"},
        {"v", R"(videos/v_\d+\.mp4)"},
        {"t", R"(attachments/t_\d+\.txt)"},
        {"i", R"(images/i_\d+\.gif)"}}},
      {"names cannot lead out of the media directories",
       json::array(
           {note,
            manifest(json::array(
                {item("p", "image", "../../../../evil.sh"), item("q", "video", "/etc/passwd"),
                 item("r", "attachment", "..\\..\\win.ini"), item("s", "image", ".."),
                 item("t", "image", ""), json::array({"u", "image"})})),
            data("p", "P"), data("q", "Q"), data("r", "R"), data("s", "S"), data("t", "T"),
            data("u", "U")}),
       "",
       {{"p", R"(images/evil_\d+\.sh)"},
        {"q", R"(videos/passwd_\d+)"},
        {"r", R"(attachments/win_\d+\.ini)"},
        {"s", R"(images/\._\d+)"},
        {"t", R"(images/_\d+)"},
        {"u", R"(images/_\d+)"}}},
  };
  // File names from the manifest lose their folders, with both slash and backslash as separators:
  // ..\..\win.ini is stored as win_<digits>.ini. The name .. splits into the stem . and an empty
  // extension, which gives ._<digits>, and an empty or missing name leaves just _<digits>. The
  // unknown kind audio ends up in images.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir scratch;
    // Each case gets a platform with its own empty root, so files of earlier cases cannot hide a
    // leftover. The package itself is crafted in the fixture's folder, outside this root.
    FakePlatform fresh(scratch.path());
    fresh.dialogAnswers.push_back(craft(c.entries));
    const Answer answer = commands.dispatch("import_md_zip", "{}", fresh);
    const fs::path data = scratch.path() / "data" / "com.kestrelpad.app";
    if (!c.error.empty()) {
      EXPECT_FALSE(answer.ok);
      EXPECT_EQ(answer.body, c.error);
      // Covers the whole root, so a temporary file outside the media directories would be noticed
      // too. Folders do not count.
      EXPECT_TRUE(pt::filesBelow(scratch.path()).empty());
      continue;
    }
    ASSERT_TRUE(answer.ok) << answer.body;
    const json result = json::parse(answer.body);
    EXPECT_EQ(result["content"], "# hi");
    // Stops the test on a mismatch, because the loop below uses the expected count to index the
    // answer.
    ASSERT_EQ(result["media"].size(), c.media.size()) << result.dump();
    std::set<std::string> answered;
    for (std::size_t i = 0; i < c.media.size(); ++i) {
      const auto& item = result["media"][i];
      EXPECT_EQ(item["id"], c.media[i].first);
      const fs::path path = item["path"].get<std::string>();
      const std::string relative = fs::relative(path, data).string();
      EXPECT_TRUE(std::regex_match(relative, std::regex(c.media[i].second))) << relative;
      // Checks the path as text: it must be the data directory, one folder and the file name.
      // fs::relative would resolve a .. on the way and hide it.
      EXPECT_EQ(path.parent_path().parent_path(), data);
      answered.insert(relative);
    }
    // Skipped entries leave nothing behind; the three directories always exist.
    EXPECT_EQ(pt::filesBelow(data), answered);
    for (const char* sub : {"images", "attachments", "videos"})
      EXPECT_TRUE(fs::is_directory(data / sub)) << sub;
  }
}

TEST_F(NotePackageImport, PackageFileErrors) {
  const fs::path notZip = dir.path() / "plain.zip";
  // The text is longer than the 22 bytes of the smallest end record, so its length alone does not
  // rule out a zip.
  pt::writeFile(notZip, "just some text, long enough to look for an end record in it");
  struct Case {
    fs::path package;
    const char* error;
  } cases[] = {
      {dir.path() / "absent.zip", "Failed to open zip: No such file or directory"},
      {dir.path(), "Failed to open zip: Is a directory"},
      {notZip, "Failed to read zip: Not a zip archive"},
  };
  for (const auto& c : cases) {
    const Answer answer = importFrom(c.package);
    EXPECT_FALSE(answer.ok);
    EXPECT_EQ(answer.body, c.error);
  }
  // The package is opened and checked before directories are made, so a bad file leaves no trace
  // in the data directory.
  EXPECT_FALSE(fs::exists(dataDir()));
}

TEST_F(NotePackageImport, CreatesVideosThenAttachmentsThenImages) {
  const fs::path package = craft(json::array(
      {{{"name", "note.md"}, {"text", ""}}, {{"name", "manifest.json"}, {"text", "[]"}}}));
  platform.failDataDir = true;
  Answer answer = importFrom(package);
  EXPECT_EQ(answer.body, "Failed to resolve app data dir: no home folder");

  platform.failDataDir = false;
  // A plain file blocks the second of the three directories. That videos exists afterwards and
  // images does not proves the order in which they are created, and that the first one stays after
  // the failure.
  pt::writeFile(dataDir() / "attachments", "a file where a folder belongs");
  answer = importFrom(package);
  EXPECT_FALSE(answer.ok);
  // rfind with position 0 tests for a prefix; the rest of the message is left open.
  EXPECT_EQ(answer.body.rfind("Failed to create attachments dir: ", 0), 0u) << answer.body;
  EXPECT_TRUE(fs::is_directory(dataDir() / "videos"));
  EXPECT_FALSE(fs::exists(dataDir() / "images"));

  // With the obstacle gone the same package imports, so the folder left by the failed attempt does
  // no harm.
  fs::remove(dataDir() / "attachments");
  answer = importFrom(package);
  ASSERT_TRUE(answer.ok) << answer.body;
  EXPECT_EQ(answer.body, R"({"content":"","media":[]})");
  for (const char* sub : {"images", "attachments", "videos"})
    EXPECT_TRUE(fs::is_directory(dataDir() / sub)) << sub;
}

TEST_F(NotePackageImport, FailedWriteRemovesTheFilesOfThisImport) {
  const fs::path earlier = stage("images", "earlier.png", "staged before, kept");
  // Crafted before the limit applies, since the package itself is larger than 64 KiB. The noise
  // goes in as base64 because a JSON string must be valid UTF-8.
  const fs::path package = craft(
      json::array({{{"name", "note.md"}, {"text", "n"}},
                   {{"name", "manifest.json"},
                    {"text", R"([["small","image","s.png"],["large","video","l.mp4"]])"}},
                   {{"name", "media/small"}, {"text", "tiny"}},
                   {{"name", "media/large"}, {"b64", pt::base64(pt::noiseBytes(256 * 1024, 5))}}}));
  Answer answer;
  {
    // small fits below the limit and is stored first; large, with 256 KiB, then fails, so there is
    // a finished file to take back.
    test::FileSizeLimit limit(64 * 1024);
    answer = importFrom(package);
  }
  EXPECT_FALSE(answer.ok);
  EXPECT_EQ(answer.body, "Failed to write media: File too large");
  // The clean-up must be confined to files of this import: earlier.png lies in the same folder as
  // small and stays.
  EXPECT_EQ(stored(), std::set<std::string>{"images/earlier.png"});
  EXPECT_TRUE(fs::exists(earlier));
}

TEST_F(NotePackageImport, CommandsRunSafelyOnSeveralThreads) {
  const fs::path source = stage("images", "shared.png", pt::noiseBytes(100 * 1024, 9));
  // Both items share one file name, and all threads and rounds repeat it, so stored names compete
  // as much as possible. They differ in kind and thus in directory.
  const std::vector<MediaExportItem> media = {
      {"a", "image", "pic.png", "image/png", source.string()},
      {"b", "attachment", "pic.png", std::nullopt, source.string()},
  };
  constexpr int kThreads = 4;
  // Sized before the threads start. Each thread writes to its own slot, so no lock is needed, and
  // the checks run on the main thread after the joins.
  std::vector<std::string> errors(kThreads);
  std::vector<std::vector<fs::path>> paths(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // t is captured by value because the loop goes on changing it; the other captures outlive the
    // threads, which are joined below.
    threads.emplace_back([&, t] {
      const fs::path out = dir.path() / ("p" + std::to_string(t) + ".zip");
      for (int round = 0; round < 3; ++round) {
        // Called directly, without the dialog: its answers come from one queue, which could hand a
        // thread the path meant for another.
        if (auto written = writeNotePackage(platform, out, "note " + std::to_string(t), media);
            !written) {
          errors[t] = written.error();
          return;
        }
        auto imported = importNotePackage(platform, out);
        if (!imported) {
          errors[t] = imported.error();
          return;
        }
        for (const auto& item : imported->media) paths[t].push_back(item.path);
      }
    });
  }
  for (auto& thread : threads) thread.join();
  std::set<fs::path> distinct;
  for (int t = 0; t < kThreads; ++t) {
    EXPECT_EQ(errors[t], "");
    for (const auto& path : paths[t]) {
      distinct.insert(path);
      EXPECT_EQ(pt::readFile(path), pt::readFile(source));
    }
  }
  // 4 threads, 3 rounds and 2 items make 24 paths. Fewer would mean that two imports were given
  // the same file, which comparing contents cannot show because the bytes are equal.
  EXPECT_EQ(distinct.size(), static_cast<std::size_t>(kThreads * 3 * 2));
}

}  // namespace
}  // namespace kp
