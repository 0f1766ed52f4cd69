/*
 * Drives the file commands by name, with JSON arguments, through the dispatcher and against a fake
 * platform that supplies the data folder, the clock, the dialog answers and the system's opener. A
 * test lays out files and queues dialog answers, calls commands, and then checks the exact answer
 * text, the files on disk or what the fake recorded. Every fixture test starts in a temporary
 * folder of its own. The expected results lean on POSIX behaviour: symbolic links, permissions and
 * the system's error texts.
 */
#include "local_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "base64.h"
#include "fake_platform.h"
#include "file_size_limit.h"
#include "test_files.h"

namespace kp {
namespace {

namespace fs = std::filesystem;
using test::FakePlatform;
using test::listDir;
using test::readFile;
using test::TempDir;
using test::writeFile;
using Json = nlohmann::json;

using test::kT1;

class LocalFiles : public ::testing::Test {
 protected:
  // The arguments are handed over as JSON text; a call without any sends an empty object.
  Answer call(std::string_view command, const Json& args = Json::object()) {
    return dispatcher.dispatch(command, args.dump(), platform);
  }
  // Dereferenced unchecked, so data() must not be called while failDataDir is set.
  fs::path data() { return *platform.appDataDir(); }
  // The path as a quoted and escaped JSON string, ready to be joined into an expected answer.
  std::string q(const fs::path& p) { return Json(p.string()).dump(); }

  // The order of these members matters: the platform is built from the path of `tmp`, and
  // destruction in reverse keeps the folder until its users are gone.
  TempDir tmp;
  FakePlatform platform{tmp.path()};
  Dispatcher dispatcher{commandTable()};
};

TEST_F(LocalFiles, StagesPageDataUnderTimestampedNames) {
  struct Case {
    const char* command;
    const char* name;
    const char* dir;
    // The stamp goes in before the last extension: "C:\pictures\a.b.png" loses its folders and is
    // stored as "a.b_", the stamp and ".png". In ".env" the whole name is both stem and extension,
    // so it appears on each side of the stamp.
    std::string stored;
  } cases[] = {
      {"import_image_file", "C:\\pictures\\a.b.png", "images", std::string("a.b_") + kT1 + ".png"},
      {"import_attachment_file", "report", "attachments", std::string("report_") + kT1},
      {"import_attachment_file", ".env", "attachments", std::string(".env_") + kT1 + ".env"},
      {"import_video_file_data", "clip.MP4", "videos", std::string("clip_") + kT1 + ".MP4"},
  };
  for (const auto& c : cases) {
    // Set back for each row, as all the expected names carry the same stamp, kT1.
    platform.clock = 1734183456123456700;
    // The zero byte at the end would be lost if the data were handled as a C string.
    const std::string bytes = std::string("data for ") + c.name + std::string(1, '\0');
    Answer a = call(c.command, {{"name", c.name}, {"dataBase64", encodeBase64(bytes)}});
    ASSERT_TRUE(a.ok) << a.body;
    const fs::path stored = data() / c.dir / c.stored;
    // The answer keeps the name as it was given, folders included; only the stored path is
    // shortened. Comparing the text also fixes the order of the keys.
    EXPECT_EQ(a.body, "{\"name\":" + Json(c.name).dump() + ",\"path\":" + q(stored) + "}");
    EXPECT_EQ(readFile(stored), bytes);
  }
}

TEST_F(LocalFiles, SameNameTwiceGivesTwoFiles) {
  const Json args = {{"name", "shot.png"}, {"dataBase64", "AAEC"}};
  Answer first = call("import_image_file", args);
  Answer second = call("import_image_file", args);
  ASSERT_TRUE(first.ok && second.ok);
  EXPECT_NE(Json::parse(first.body)["path"], Json::parse(second.body)["path"]);
  EXPECT_EQ(listDir(data() / "images").size(), 2u);
}

// With the clock held still the stamp cannot tell the names apart, yet 6 threads with 10 calls
// each must leave 60 files, none written over another.
TEST_F(LocalFiles, ConcurrentStagingKeepsNamesUnique) {
  platform.clockStep = 0;  // every call reads the same time
  constexpr int kThreads = 6, kEach = 10;
  {
    // The jthreads join when the block ends, so the folder is listed after the last call has
    // returned.
    std::vector<std::jthread> threads;
    for (int t = 0; t < kThreads; ++t)
      threads.emplace_back([this] {
        for (int i = 0; i < kEach; ++i)
          EXPECT_TRUE(call("import_image_file", {{"name", "a.png"}, {"dataBase64", "Zm9v"}}).ok);
      });
  }
  EXPECT_EQ(listDir(data() / "images").size(), std::size_t(kThreads * kEach));
}

TEST_F(LocalFiles, StagingFailuresWriteNothing) {
  // "Zm8" lacks its padding, so its length is 3.
  Answer a = call("import_video_file_data", {{"name", "v.mp4"}, {"dataBase64", "Zm8"}});
  EXPECT_EQ(a.body, "Failed to decode video: invalid length 3: not a multiple of 4");
  // The newline counts as a character: 4 + 1 + 4 is 9, and the data is refused instead of the
  // newline being skipped.
  a = call("import_image_file", {{"name", "a.png"}, {"dataBase64", "Zm9v\nYmFy"}});
  EXPECT_EQ(a.body, "Failed to decode image: invalid length 9: not a multiple of 4");
  a = call("import_image_file", {{"name", "a.png"}});
  EXPECT_EQ(a.body, "command import_image_file missing required key dataBase64");
  // Bad data and a missing key are found before anything is created, the data folder included.
  EXPECT_FALSE(fs::exists(data()));

  {
    // The 5000 decoded bytes exceed the limit of 1000, so the write fails when the images folder
    // already exists; no part of the file may remain in it.
    test::FileSizeLimit limit(1000);
    a = call("import_image_file",
             {{"name", "big.png"}, {"dataBase64", encodeBase64(std::string(5000, 'x'))}});
  }
  EXPECT_EQ(a.body, "Failed to write image: File too large");
  EXPECT_TRUE(listDir(data() / "images").empty());

  platform.failDataDir = true;
  a = call("import_attachment_file", {{"name", "a.txt"}, {"dataBase64", ""}});
  EXPECT_EQ(a.body, "Failed to resolve app data dir: no home folder");
  platform.failDataDir = false;
  fs::remove_all(data());
  // Puts a plain file where the data folder was, so that no folder can be created below it.
  writeFile(data(), "a file where the folder belongs");
  a = call("import_attachment_file", {{"name", "a.txt"}, {"dataBase64", ""}});
  EXPECT_EQ(a.body, "Failed to create attachments dir: Not a directory");
}

TEST_F(LocalFiles, PicksAndCopiesAVideo) {
  const fs::path source = tmp.path() / "holiday clip.mkv";
  writeFile(source, "matroska");
  // Taken in order, one per dialog: cancelled, a real file, a file that does not exist.
  platform.dialogAnswers = {std::nullopt, source, tmp.path() / "gone.mp4"};

  EXPECT_EQ(call("import_video_file").body, "null");
  // Cancelling is not an error and creates no folder.
  EXPECT_FALSE(fs::exists(data() / "videos"));
  ASSERT_EQ(platform.dialogs.size(), 1u);
  const DialogRequest& dialog = platform.dialogs[0];
  EXPECT_EQ(dialog.kind, DialogRequest::Kind::Open);
  ASSERT_EQ(dialog.filters.size(), 1u);
  EXPECT_EQ(dialog.filters[0].name, "Video");
  EXPECT_EQ(dialog.filters[0].extensions,
            (std::vector<std::string>{"mp4", "webm", "mkv", "mov", "avi", "m4v", "mpg", "mpeg"}));

  Answer a = call("import_video_file", {{"ignored", 1}});
  const fs::path stored = data() / "videos" / (std::string("holiday clip_") + kT1 + ".mkv");
  EXPECT_EQ(a.body, "{\"name\":\"holiday clip.mkv\",\"path\":" + q(stored) + "}");
  EXPECT_EQ(readFile(stored), "matroska");

  // The chosen file is missing, so the copy fails; the earlier video must stay the only one, with
  // no empty file beside it.
  a = call("import_video_file");
  EXPECT_EQ(a.body, "Failed to copy video: No such file or directory");
  EXPECT_EQ(listDir(data() / "videos").size(), 1u);
}

TEST_F(LocalFiles, ClassifiesAndCopiesDroppedFiles) {
  const fs::path drop = tmp.path() / "drop";
  fs::create_directories(drop / "folder");
  for (const char* name : {"Scan.JPEG", "notes.pdf", "clip.MPG", "Makefile", ".bashrc"})
    writeFile(drop / name, std::string("bytes of ") + name);
  // A link to a file is copied as the file it leads to, under the link's own name. The link that
  // leads nowhere is answered null, like a missing file.
  fs::create_symlink(drop / "notes.pdf", drop / "link-to-notes.pdf");
  fs::create_symlink(drop / "missing.png", drop / "dangling.png");

  struct Case {
    const char* name;
    const char* kind;  // nullptr: answered null
    const char* dir;
    std::string stored;
  } cases[] = {
      {"Scan.JPEG", "image", "images", std::string("Scan_") + kT1 + ".JPEG"},
      {"notes.pdf", "attachment", "attachments", std::string("notes_") + kT1 + ".pdf"},
      {"clip.MPG", "video", "videos", std::string("clip_") + kT1 + ".MPG"},
      {"Makefile", "attachment", "attachments", std::string("Makefile_") + kT1},
      {".bashrc", "attachment", "attachments", std::string(".bashrc_") + kT1 + ".bashrc"},
      {"link-to-notes.pdf", "attachment", "attachments",
       std::string("link-to-notes_") + kT1 + ".pdf"},
      {"folder", nullptr, "", ""},
      {"missing.txt", nullptr, "", ""},
      {"dangling.png", nullptr, "", ""},
  };
  for (const auto& c : cases) {
    platform.clock = 1734183456123456700;
    Answer a = call("import_dropped_file", {{"path", (drop / c.name).string()}});
    // Null is a successful answer too: a folder or a missing path is passed over, not reported as
    // an error.
    ASSERT_TRUE(a.ok) << c.name << ": " << a.body;
    if (!c.kind) {
      EXPECT_EQ(a.body, "null") << c.name;
      continue;
    }
    const fs::path stored = data() / c.dir / c.stored;
    EXPECT_EQ(a.body, std::string("{\"kind\":\"") + c.kind + "\",\"name\":\"" + c.name +
                          "\",\"path\":" + q(stored) + "}");
    EXPECT_EQ(readFile(stored), readFile(drop / c.name)) << c.name;
  }
}

TEST_F(LocalFiles, AFailedDropCopyLeavesNoPartialFile) {
  // 400000 bytes against a limit of 100000: the copy cannot finish, and whatever was written must
  // be removed again.
  writeFile(tmp.path() / "huge.iso", std::string(400000, 'i'));
  Answer a;
  {
    test::FileSizeLimit limit(100000);
    a = call("import_dropped_file", {{"path", (tmp.path() / "huge.iso").string()}});
  }
  EXPECT_EQ(a.body, "Failed to copy dropped file: File too large");
  EXPECT_TRUE(listDir(data() / "attachments").empty());
}

// The name alone decides, without a file to look at. Case and folders do not matter, but the dot
// does (".png" is an image, "png" is not), and "a.tif" is an attachment although "a.tiff" is an
// image.
TEST(DroppedFiles, KindsByExtension) {
  struct Case {
    const char* name;
    const char* kind;
  } cases[] = {
      {"Scan.JPEG", "image"},
      {"a.jpg", "image"},
      {"a.png", "image"},
      {"a.gif", "image"},
      {"a.bmp", "image"},
      {"logo.SVG", "image"},
      {"a.ico", "image"},
      {"a.webp", "image"},
      {"a.tiff", "image"},
      {"a.tif", "attachment"},
      {"clip.MPG", "video"},
      {"a.mp4", "video"},
      {"a.m4v", "video"},
      {"a.mkv", "video"},
      {"a.mov", "video"},
      {"a.avi", "video"},
      {"a.mpeg", "video"},
      {"a.webm", "video"},
      {"notes.pdf", "attachment"},
      {"Makefile", "attachment"},
      {".png", "image"},
      {"png", "attachment"},
      {"D:\\x\\Scan.JPEG", "image"},
  };
  for (const auto& c : cases) EXPECT_EQ(mediaKindName(droppedFileKind(c.name)), c.kind) << c.name;
}

TEST_F(LocalFiles, OpensMarkdownOnlyWhenItIsUtf8) {
  const fs::path utf8 = tmp.path() / "note.md";
  // The byte order mark and the CR LF must come back in the content unchanged.
  const std::string text = "\xEF\xBB\xBF# 标题\r\n正文\n";
  writeFile(utf8, text);
  const fs::path legacy = tmp.path() / "legacy.md";
  writeFile(legacy, "# \xB1\xEA\xCC\xE2\r\n");  // "标题" in GBK
  // One answer for each of the five calls below, in this order: cancelled, valid, not UTF-8,
  // missing, a folder.
  platform.dialogAnswers = {std::nullopt, utf8, legacy, tmp.path() / "gone.md", tmp.path()};

  EXPECT_EQ(call("open_md_file", {{"unused", true}}).body, "null");
  ASSERT_EQ(platform.dialogs.size(), 1u);
  EXPECT_EQ(platform.dialogs[0].kind, DialogRequest::Kind::Open);
  EXPECT_EQ(platform.dialogs[0].filters[0].name, "Markdown");
  EXPECT_EQ(platform.dialogs[0].filters[0].extensions,
            (std::vector<std::string>{"md", "markdown", "mdown", "txt"}));

  EXPECT_EQ(call("open_md_file").body,
            "{\"path\":" + q(utf8) + ",\"content\":" + Json(text).dump() + "}");
  // "# " fills offsets 0 and 1, so the first byte that is not UTF-8, 0xB1, is at offset 2.
  EXPECT_EQ(call("open_md_file").body,
            "Failed to read file: stream did not contain valid UTF-8 (invalid byte at offset 2)");
  EXPECT_EQ(call("open_md_file").body, "Failed to read file: No such file or directory");
  EXPECT_EQ(call("open_md_file").body, "Failed to read file: Is a directory");
}

TEST_F(LocalFiles, ExportsMarkdownReplacingOnlyWhenComplete) {
  const fs::path target = tmp.path() / "out" / "note.md";
  fs::create_directories(target.parent_path());
  // Longer than the new text, so an overwrite that did not shorten the file would leave a tail
  // that the comparison finds.
  writeFile(target, "old content that is longer than the new one");
  platform.dialogAnswers = {std::nullopt, target, target, tmp.path() / "missing" / "x.md"};

  EXPECT_EQ(call("export_md_file", {{"fileName", "周报.md"}, {"content", "x"}}).body, "null");
  EXPECT_EQ(readFile(target), "old content that is longer than the new one");
  EXPECT_EQ(platform.dialogs[0].kind, DialogRequest::Kind::Save);
  EXPECT_EQ(platform.dialogs[0].suggestedName, "周报.md");
  EXPECT_EQ(platform.dialogs[0].filters[0].name, "Markdown");
  EXPECT_EQ(platform.dialogs[0].filters[0].extensions, std::vector<std::string>{"md"});

  Answer a = call("export_md_file", {{"fileName", "周报.md"}, {"content", "# 周报\n"}});
  EXPECT_EQ(a.body, q(target));
  EXPECT_EQ(readFile(target), "# 周报\n");

  {
    test::FileSizeLimit limit(1000);
    a = call("export_md_file", {{"fileName", "n.md"}, {"content", std::string(5000, 'y')}});
  }
  EXPECT_EQ(a.body, "Failed to write file: File too large");
  EXPECT_EQ(readFile(target), "# 周报\n");  // the earlier file survives a failed export
  // Nothing half-written may stay behind beside the target either.
  EXPECT_EQ(listDir(target.parent_path()), std::set<std::string>{"note.md"});

  // The folder of the last answer does not exist; the export fails instead of creating it.
  a = call("export_md_file", {{"fileName", "n.md"}, {"content", "z"}});
  EXPECT_EQ(a.body, "Failed to write file: No such file or directory");
}

TEST_F(LocalFiles, SavesACopyOfStagedFilesOnly) {
  // "UERG" is Base64 for "PDF", the content that the saved copy must have.
  Answer staged = call("import_attachment_file", {{"name", "scope.pdf"}, {"dataBase64", "UERG"}});
  const std::string source = Json::parse(staged.body)["path"];
  const fs::path target = tmp.path() / "copy.pdf";
  writeFile(target, "previous");
  const fs::path secret = tmp.path() / "secret.txt";
  writeFile(secret, "secret");
  // Read as text, this path begins in the attachments folder, but its three ".." climb out of the
  // data folder to `tmp`. A check that compared the start of the path without resolving it would
  // let it through.
  const std::string escape = (data() / "attachments" / ".." / ".." / ".." / "secret.txt").string();
  // The link lies in the attachments folder and its target does not; the target is what counts.
  fs::create_symlink(secret, data() / "attachments" / "innocent.pdf");

  platform.dialogAnswers = {std::nullopt, target};
  EXPECT_EQ(call("save_local_file", {{"path", source}, {"fileName", "scope.pdf"}}).body, "null");
  EXPECT_EQ(platform.dialogs[0].kind, DialogRequest::Kind::Save);
  EXPECT_EQ(platform.dialogs[0].suggestedName, "scope.pdf");
  EXPECT_TRUE(platform.dialogs[0].filters.empty());
  EXPECT_EQ(call("save_local_file", {{"path", source}, {"fileName", "scope.pdf"}}).body, q(target));
  EXPECT_EQ(readFile(target), "PDF");

  for (const std::string& path :
       {secret.string(), escape, (data() / "attachments" / "innocent.pdf").string()}) {
    Answer a = call("save_local_file", {{"path", path}, {"fileName", "x"}});
    EXPECT_EQ(a.body, "Failed to save file: path is outside the application's media folders");
  }
  EXPECT_EQ(platform.dialogs.size(), 2u);  // refused before any dialog

  // A path inside the media folders passes the folder check even when no file is there. The
  // failure then carries the system's error text, and the target keeps its earlier content.
  platform.dialogAnswers = {target};
  Answer a = call("save_local_file",
                  {{"path", (data() / "attachments" / "gone.pdf").string()}, {"fileName", "x"}});
  EXPECT_EQ(a.body, "Failed to save file: No such file or directory");
  EXPECT_EQ(readFile(target), "PDF");
}

TEST_F(LocalFiles, DeletesOnlyStagedFiles) {
  Answer staged = call("import_image_file", {{"name", "a.png"}, {"dataBase64", "AAAA"}});
  const fs::path image = Json::parse(staged.body)["path"].get<std::string>();
  // On POSIX, removing a file takes write access to its folder, not to the file.
  fs::permissions(image, fs::perms::owner_read);  // read-only files go all the same
  const fs::path outside = tmp.path() / "keep.txt";
  writeFile(outside, "keep");
  fs::create_symlink(outside, data() / "images" / "link.png");
  fs::create_directories(data() / "images" / "folder");
  fs::create_directories(data() / "webview");
  writeFile(data() / "webview" / "db", "drafts");

  // These are answered null just like a real deletion, so a refusal shows only in what is still on
  // disk, which is checked after the loop.
  for (const fs::path& path :
       {outside, data() / "images" / ".." / ".." / ".." / "keep.txt",
        data() / "images" / "link.png", data() / "images" / "folder", data() / "webview" / "db",
        data() / "images", data() / "nothing.png", fs::path("relative.png"), fs::path("")}) {
    EXPECT_EQ(call("delete_local_file", {{"path", path.string()}}).body, "null") << path;
  }
  EXPECT_EQ(readFile(outside), "keep");
  EXPECT_EQ(readFile(data() / "webview" / "db"), "drafts");
  EXPECT_TRUE(fs::is_directory(data() / "images" / "folder"));
  // The loop also passed the images folder itself, which must still hold its picture.
  EXPECT_TRUE(fs::exists(image));

  EXPECT_EQ(call("delete_local_file", {{"path", image.string()}}).body, "null");
  EXPECT_FALSE(fs::exists(image));
  EXPECT_EQ(call("delete_local_file", {{"path", image.string()}}).body, "null");  // already gone
}

TEST_F(LocalFiles, OpensStagedFilesAndTheDataFolders) {
  Answer staged = call("import_attachment_file", {{"name", "a b.pdf"}, {"dataBase64", ""}});
  const fs::path file = Json::parse(staged.body)["path"].get<std::string>();
  EXPECT_EQ(call("open_local_file", {{"path", file.string()}}).body, "null");
  EXPECT_EQ(call("open_local_file", {{"path", data().string()}}).body, "null");
  // The trailing slash does not appear in the address that is opened.
  EXPECT_EQ(call("open_local_file", {{"path", (data() / "webview").string() + "/"}}).body, "null");
  // Joined without escaping, so the temporary path must not contain characters that a file address
  // encodes. The space in "a b.pdf" is expected as %20.
  const std::string root = "file://" + data().string();
  EXPECT_EQ(platform.opened, (std::vector<std::string>{root + "/attachments/a%20b_" + kT1 + ".pdf",
                                                       root, root + "/webview"}));

  const fs::path outside = tmp.path() / "run.sh";
  writeFile(outside, "#!/bin/sh\n");
  fs::create_symlink(outside, data() / "attachments" / "run.pdf");
  // Unlike deletion, opening reports a refusal. The "webview" folder itself was opened above, but
  // a path inside it is refused.
  for (const fs::path& path : {outside, data() / "attachments" / ".." / ".." / ".." / "run.sh",
                               data() / "attachments" / "run.pdf", data() / "webview" / "db",
                               fs::path("/etc/passwd"), fs::path("")}) {
    EXPECT_EQ(call("open_local_file", {{"path", path.string()}}).body,
              "Failed to open file: path is outside the application's media folders")
        << path;
  }
  // Still the three from above: no refused path reached the opener.
  EXPECT_EQ(platform.opened.size(), 3u);

  // From here the fake opener fails, and its own text must follow the command's prefix.
  platform.openFailure = "no application is registered for this file";
  EXPECT_EQ(call("open_local_file", {{"path", file.string()}}).body,
            "Failed to open file: no application is registered for this file");
}

TEST_F(LocalFiles, OpensOnlyWebAndMailAddresses) {
  for (const char* url : {"https://example.com/docs?a=1#b", "http://127.0.0.1:8080/",
                          "HTTPS://EXAMPLE.COM", "mailto:someone@example.com"}) {
    EXPECT_EQ(call("open_url", {{"url", url}}).body, "null") << url;
  }
  EXPECT_EQ(platform.opened.size(), 4u);
  // The address reaches the system as it was given, query and fragment included.
  EXPECT_EQ(platform.opened[0], "https://example.com/docs?a=1#b");

  struct Case {
    const char* url;
    // What follows the common prefix. A missing scheme, a scheme that is not allowed and a missing
    // host are told apart: "http:example.com" has an allowed scheme but no "//", and so no host.
    const char* why;
  } refused[] = {
      {"file:///etc/passwd",
       "unsupported address scheme 'file' (only http, https and mailto addresses are opened)"},
      {"javascript:alert(1)",
       "unsupported address scheme 'javascript' (only http, https and mailto addresses are "
       "opened)"},
      {"ftp://example.com/x",
       "unsupported address scheme 'ftp' (only http, https and mailto addresses are opened)"},
      {"/usr/bin/xterm",
       "not an absolute address (only http, https and mailto addresses are opened)"},
      {"", "not an absolute address (only http, https and mailto addresses are opened)"},
      {"http:example.com", "the address has no host"},
      {"https://", "the address has no host"},
  };
  for (const auto& c : refused)
    EXPECT_EQ(call("open_url", {{"url", c.url}}).body, std::string("Failed to open URL: ") + c.why);
  // The count has not moved: refused addresses are stopped before the platform is asked to open
  // them.
  EXPECT_EQ(platform.opened.size(), 4u);

  platform.openFailure = "no browser";
  EXPECT_EQ(call("open_url", {{"url", "https://example.com"}}).body,
            "Failed to open URL: no browser");
}

}  // namespace
}  // namespace kp
