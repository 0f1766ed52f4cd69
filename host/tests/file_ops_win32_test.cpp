// The Windows side of the file calls, on real files in a temporary folder
// (run under Wine here).
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <string>

#include "fake_platform.h"
#include "file_ops.h"
#include "media_dirs.h"
#include "media_file_writer.h"
#include "names.h"
#include "path_text.h"
#include "test_files.h"
#include "windows_paths.h"

namespace kp {
namespace {

namespace fs = std::filesystem;
using test::FakePlatform;
using test::TempDir;

// Goes through `pathFromText` because the narrow constructor of `fs::path` need not read its bytes
// as UTF-8 on Windows.
fs::path u8path(const char* utf8) { return pathFromText(utf8); }

// Creates and never overwrites: the outer result carries an error, while an empty inner value
// means the name was taken, reported here as "exists". A test that writes a file this way also
// checks that the name was free.
Status writeText(const fs::path& path, std::string_view text) {
  auto created = createNewFile(path);
  if (!created) return Failure{created.error()};
  if (!*created) return Failure{"exists"};
  if (auto written = writeAll((*created)->get(), text); !written) return written;
  // Closing is part of the result, since a write error can surface as late as the close.
  return (*created)->close();
}

// Puts a read error in angle brackets instead of failing, so a comparison that does not match
// prints the reason in place of the content.
std::string readText(const fs::path& path) {
  auto bytes = readWholeFile(path);
  return bytes ? *bytes : "<" + bytes.error() + ">";
}

// Creates every missing folder of a path of any length.
void createLongDirectories(const fs::path& dir) {
  fs::path built;
  for (const auto& part : dir) {
    built /= part;
    // Skips the root parts, which cannot be created: `C:\a\b` comes apart as `C:`, `\`, `a` and
    // `b`, so the first folder asked for is `C:\a`.
    if (!built.has_relative_path()) continue;
    // Without the extended-length form, `CreateDirectoryW` is bound by the classic path limit of
    // about 260 characters.
    const std::wstring api = pathFromText(extendedLengthForm(pathText(built))).native();
    // The leading folders are there already, so that one error is accepted. A fatal assertion
    // needs a function returning void and leaves only this helper, not the test that called it.
    if (!::CreateDirectoryW(api.c_str(), nullptr))
      ASSERT_EQ(::GetLastError(), DWORD(ERROR_ALREADY_EXISTS)) << pathText(built);
  }
}

// True for folders as well as files. A failure of any kind to read the attributes counts as not
// existing.
bool existsAnyLength(const fs::path& path) {
  const std::wstring api = pathFromText(extendedLengthForm(pathText(path))).native();
  return ::GetFileAttributesW(api.c_str()) != INVALID_FILE_ATTRIBUTES;
}

TEST(FileOpsWin32, ExclusiveCreateAndRenameWithoutReplacing) {
  TempDir tmp;
  const fs::path a = tmp.path() / "a.txt", b = tmp.path() / "b.txt";
  ASSERT_TRUE(writeText(a, "first"));
  // The result has two layers: the outer one says whether the call worked, the inner one whether a
  // file was created. A name already taken is a normal answer and not an error, and
  // `renameNoReplace` reports it the same way.
  auto again = createNewFile(a);
  ASSERT_TRUE(again) << again.error();
  EXPECT_FALSE(*again);  // exists: not opened, not emptied
  EXPECT_EQ(readText(a), "first");

  ASSERT_TRUE(writeText(b, "second"));
  auto taken = renameNoReplace(a, b);
  ASSERT_TRUE(taken) << taken.error();
  EXPECT_FALSE(*taken);
  EXPECT_EQ(readText(a), "first");
  EXPECT_EQ(readText(b), "second");

  auto moved = renameNoReplace(a, tmp.path() / "c.txt");
  ASSERT_TRUE(moved) << moved.error();
  EXPECT_TRUE(*moved);
  EXPECT_FALSE(fs::exists(a));
  EXPECT_EQ(readText(tmp.path() / "c.txt"), "first");
}

// Accepts either of two outcomes for replacing an open file, but each is checked in full: the
// reader keeps the old content, or the call fails and the old file stays untouched.
TEST(FileOpsWin32, ReplaceFileOverAnExistingFileAlsoWhileItIsRead) {
  TempDir tmp;
  const fs::path target = tmp.path() / "notes.md";
  ASSERT_TRUE(writeText(target, "old content"));
  // Stays open across the replacement, which is the condition under test.
  auto reader = openRegularFile(target);
  ASSERT_TRUE(reader) << reader.error();

  auto replaced = replaceFile(target, [](int fd) { return writeAll(fd, "new content"); });
  if (replaced) {
    // Renamed with POSIX semantics: the reader still holds the file it opened.
    EXPECT_EQ(readText(target), "new content");
    // Nothing has been read through this handle yet, so it starts at the first byte of the file it
    // opened.
    std::string seen;
    ASSERT_TRUE(readInto(reader->get(), seen));
    EXPECT_EQ(seen, "old content");
  } else {
    // Systems without that rename (before Windows 10 1709, FAT drives, Wine)
    // refuse to replace an open file: then the old file stays whole, and
    // nothing else is left beside it.
    EXPECT_EQ(readText(target), "old content");
    EXPECT_EQ(test::listDir(tmp.path()), std::set<std::string>{"notes.md"});
    // Assigning an empty handle closes the reader. The second attempt then meets no open file and
    // has to succeed on every system.
    reader = FileHandle();
    replaced = replaceFile(target, [](int fd) { return writeAll(fd, "new content"); });
    ASSERT_TRUE(replaced) << replaced.error();
    EXPECT_EQ(readText(target), "new content");
  }
  // After the first branch the reader is still open and is closed here; after the second it is
  // already empty and this changes nothing.
  reader = FileHandle();
  // Only the target is left: no temporary file beside it.
  EXPECT_EQ(test::listDir(tmp.path()), std::set<std::string>{"notes.md"});

  // A failing fill leaves the target as it was, and nothing else.
  auto failed = replaceFile(target, [](int fd) -> Status {
    (void)writeAll(fd, "half");
    // Four bytes are already written when the fill fails, so this covers a half-filled
    // replacement. The message has to come back to the caller unchanged.
    return Failure{"disk full"};
  });
  EXPECT_EQ(failed.error(), "disk full");
  EXPECT_EQ(readText(target), "new content");
  EXPECT_EQ(test::listDir(tmp.path()), std::set<std::string>{"notes.md"});

  // A new target is created.
  ASSERT_TRUE(replaceFile(tmp.path() / "fresh.md", [](int fd) { return writeAll(fd, "x"); }));
  EXPECT_EQ(readText(tmp.path() / "fresh.md"), "x");
}

TEST(FileOpsWin32, ChineseNamesRoundTripAsUtf8) {
  TempDir tmp;
  const fs::path dir = tmp.path() / u8path("图片 文件夹");
  fs::create_directories(dir);
  const fs::path file = dir / u8path("测试文件.md");
  ASSERT_TRUE(writeText(file, "内容"));
  EXPECT_EQ(readText(file), "内容");
  const std::string text = pathText(file);
  // Only the end is compared, because the temporary folder differs from run to run.
  EXPECT_TRUE(text.ends_with("\\图片 文件夹\\测试文件.md")) << text;
  EXPECT_EQ(pathFromText(text), file);
  bool listed = false;
  // Reads the name back from the folder itself, which shows what the file system stored and not
  // just that the same path opens again.
  for (const auto& entry : fs::directory_iterator(dir))
    listed = listed || pathText(entry.path().filename()) == "测试文件.md";
  EXPECT_TRUE(listed);
  ASSERT_TRUE(replaceFile(file, [](int fd) { return writeAll(fd, "新"); }));
  EXPECT_EQ(readText(file), "新");
  ASSERT_TRUE(removeFile(file));
  EXPECT_FALSE(fs::exists(file));
}

TEST(FileOpsWin32, PathsLongerThan260Characters) {
  TempDir tmp;
  fs::path dir = tmp.path();
  // Each part has 46 UTF-16 units (5 Chinese characters, a hyphen and 40 letters) plus a
  // separator, so eight parts add 376. The path is therefore over the limit however short the
  // temporary folder is.
  for (int i = 0; i < 8; ++i) dir /= u8path(("深层文件夹-" + std::string(40, 'a' + i)).c_str());
  createLongDirectories(dir);
  const fs::path file = dir / u8path("长路径里的笔记.md");
  ASSERT_GT(file.native().size(), 300u);

  ASSERT_TRUE(writeText(file, "far down"));
  EXPECT_EQ(readText(file), "far down");
  ASSERT_TRUE(replaceFile(file, [](int fd) { return writeAll(fd, "replaced"); }));
  EXPECT_EQ(readText(file), "replaced");
  // This handle stays open during the rename and removal of the other file in the folder. It is
  // declared after `tmp`, so it closes before the temporary folder object is destroyed.
  auto appended = openForAppend(dir / "log.txt");
  ASSERT_TRUE(appended) << appended.error();
  ASSERT_TRUE(writeAll(appended->get(), "line\n"));
  auto renamed = renameNoReplace(file, dir / "renamed.md");
  ASSERT_TRUE(renamed && *renamed);
  EXPECT_TRUE(existsAnyLength(dir / "renamed.md"));
  // The folder `sub` was never created, so the `..` has to be resolved without it being on disk.
  auto resolved = resolvePath(dir / "sub" / ".." / "renamed.md");
  ASSERT_TRUE(resolved);
  // Resolving can change the spelling of the temporary folder itself, for example when it is given
  // by a short name. The expected text therefore joins the resolved root to the unchanged rest of
  // the path.
  EXPECT_EQ(pathText(*resolved),
            pathText(resolvePath(tmp.path()).value()) +
                pathText(dir / "renamed.md").substr(pathText(tmp.path()).size()));
  ASSERT_TRUE(removeFile(dir / "renamed.md"));
  EXPECT_FALSE(existsAnyLength(dir / "renamed.md"));
  EXPECT_TRUE(syncDirectory(dir));
}

TEST(FileOpsWin32, DeviceNamesAreRefusedAndStoredNamesAvoidThem) {
  TempDir tmp;
  // Windows reserves these names in any letter case, and traditionally with an extension too, so
  // `con.txt` and `aux.png` have to be refused like the bare names.
  for (const char* name : {"CON", "con.txt", "NUL", "aux.png", "COM1.log", "lpt1"}) {
    const fs::path path = tmp.path() / name;
    EXPECT_FALSE(createNewFile(path)) << name;
    EXPECT_FALSE(openForAppend(path)) << name;
    EXPECT_FALSE(replaceFile(path, [](int fd) { return writeAll(fd, "x"); })) << name;
    EXPECT_FALSE(openRegularFile(path)) << name;  // a device, not a file
  }
  // Refusing is not enough: none of the attempts may leave a file behind, a temporary one
  // included.
  EXPECT_TRUE(test::listDir(tmp.path()).empty());

  // What a page names a file never turns into a device or a lost name.
  FakePlatform platform(tmp.path());
  auto dir = mediaDirectory(platform, MediaKind::Attachment);
  ASSERT_TRUE(dir) << dir.error();
  // Each name would go wrong if used as it is: two are device names, the colon would name a stream
  // of a file `a`, trailing spaces and dots are dropped by Windows, and `?` is not allowed. All of
  // them must still be stored, under some other name where needed.
  for (const char* name : {"con.x.png", "nul", "a:b.txt", "report.txt ", "dots...", "q?.md"}) {
    auto stored = storeNewFile(platform, *dir, name, "bytes");
    ASSERT_TRUE(stored) << name << ": " << stored.error();
    EXPECT_EQ(readText(*stored), "bytes") << name;
    const std::string storedName = pathText(stored->filename());
    // A stored name must pass through the cleaning unchanged; otherwise a later pass would look
    // for a different file.
    EXPECT_EQ(windowsSafeFileName(storedName), storedName);
    // The listing has to hold exactly the reported name, which would not be so if Windows had
    // trimmed it on creation.
    EXPECT_TRUE(test::listDir(*dir).contains(storedName)) << storedName;
  }
}

TEST(FileOpsWin32, FoldersAreNotFiles) {
  TempDir tmp;
  const fs::path folder = tmp.path() / "folder";
  fs::create_directories(folder);
  auto opened = openRegularFile(folder);
  ASSERT_FALSE(opened);
  // Windows itself answers a plain open of a folder with access denied, so the call has to tell a
  // folder apart to give this message.
  EXPECT_EQ(opened.error(), osError(EISDIR));
  EXPECT_FALSE(readWholeFile(folder));
  // The folder is empty, so nothing but its being a folder stands in the way of removal.
  EXPECT_FALSE(removeFile(folder));
  EXPECT_TRUE(fs::is_directory(folder));
  EXPECT_FALSE(openForOverwrite(folder));
  EXPECT_FALSE(replaceFile(folder, [](int fd) { return writeAll(fd, "x"); }));
  EXPECT_TRUE(fs::is_directory(folder));
}

TEST(FileOpsWin32, FileIdentityTellsFilesApart) {
  TempDir tmp;
  ASSERT_TRUE(writeText(tmp.path() / "one", "12345"));
  ASSERT_TRUE(writeText(tmp.path() / "two", "1"));
  auto a = openRegularFile(tmp.path() / "one");
  auto b = openRegularFile(tmp.path() / "one");
  auto c = openRegularFile(tmp.path() / "two");
  ASSERT_TRUE(a && b && c);
  // The identities are taken while the handles are open and stay usable as values: `ib` is
  // compared again after the rename.
  auto ia = fileIdentity(*a), ib = fileIdentity(*b), ic = fileIdentity(*c);
  ASSERT_TRUE(ia && ib && ic);
  EXPECT_TRUE(ia->sameFile(*ib));
  EXPECT_FALSE(ia->sameFile(*ic));
  EXPECT_EQ(ia->size, 5u);
  // A renamed file is still the same file.
  a = FileHandle();
  // `b` still has the file open here, so the rename also has to work with a reader present.
  // `value()` throws on an error, and the assertion catches a name that was taken.
  ASSERT_TRUE(renameNoReplace(tmp.path() / "one", tmp.path() / "three").value());
  auto d = openRegularFile(tmp.path() / "three");
  ASSERT_TRUE(d);
  EXPECT_TRUE(fileIdentity(*d)->sameFile(*ib));
}

TEST(FileOpsWin32, RemovesReadOnlyFilesAndFilesWeHoldOpen) {
  TempDir tmp;
  const fs::path readOnly = tmp.path() / "read-only.png";
  ASSERT_TRUE(writeText(readOnly, "x"));
  // Windows refuses to delete a file with this attribute, so `removeFile` has to deal with it
  // first.
  ASSERT_TRUE(::SetFileAttributesW(readOnly.c_str(), FILE_ATTRIBUTE_READONLY));
  auto removed = removeFile(readOnly);
  EXPECT_TRUE(removed) << removed.error();
  EXPECT_FALSE(fs::exists(readOnly));

  const fs::path open = tmp.path() / "open.png";
  ASSERT_TRUE(writeText(open, "x"));
  auto reader = openRegularFile(open);
  ASSERT_TRUE(reader);
  EXPECT_TRUE(removeFile(open));
  // Windows may keep the name of a removed file until its last handle closes, so the check for
  // absence comes after this.
  reader = FileHandle();
  EXPECT_FALSE(fs::exists(open));
  // The name is free again for a new file.
  EXPECT_TRUE(writeText(open, "again"));

  auto missing = removeFile(tmp.path() / "missing.png");
  ASSERT_FALSE(missing);
  EXPECT_FALSE(missing.error().empty());
  // System messages on Windows normally end with a period and a line break; the error text must
  // come without that ending, so that it can be put inside a longer message.
  EXPECT_FALSE(missing.error().ends_with(".")) << missing.error();
}

TEST(FileOpsWin32, OverwriteAndAppend) {
  TempDir tmp;
  const fs::path file = tmp.path() / "f.txt";
  ASSERT_TRUE(writeText(file, "long old text"));
  // Opening has to empty the file. If it did not, writing `new` over `long old text` would leave
  // `newg old text`.
  auto over = openForOverwrite(file);
  ASSERT_TRUE(over) << over.error();
  ASSERT_TRUE(writeAll(over->get(), "new"));
  over = FileHandle();
  EXPECT_EQ(readText(file), "new");

  // Two appenders interleave whole writes at the end.
  const fs::path log = tmp.path() / "kestrelpad.log.txt";
  // Both handles are opened while the log is empty. A handle that kept its own position would put
  // its second write at byte 4, over `two`, so the expected text proves that each write goes to
  // the current end.
  auto first = openForAppend(log);
  auto second = openForAppend(log);
  ASSERT_TRUE(first && second);
  ASSERT_TRUE(writeAll(first->get(), "one\n"));
  ASSERT_TRUE(writeAll(second->get(), "two\n"));
  ASSERT_TRUE(writeAll(first->get(), "三\n"));
  first = FileHandle();
  second = FileHandle();
  EXPECT_EQ(readText(log), "one\ntwo\n三\n");
}

TEST(FileOpsWin32, ContainmentIgnoresLetterCaseAndSeesThroughShortNames) {
  TempDir tmp;
  FakePlatform platform(tmp.path());
  auto images = mediaDirectory(platform, MediaKind::Image);
  ASSERT_TRUE(images);
  ASSERT_TRUE(writeText(*images / "a_1.png", "png"));
  const std::string text = pathText(*images / "a_1.png");
  std::string upper = text;
  // Changes ASCII letters only, leaving the bytes of other characters in the UTF-8 text whole.
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  std::string forward = text;
  for (char& c : forward)
    if (c == '\\') c = '/';
  for (const std::string& form : {text, upper, forward, "\\\\?\\" + text})
    EXPECT_TRUE(isInsideMediaDirs(platform, pathFromText(form))) << form;

  // The 8.3 form of the same file, where the file system makes one.
  const fs::path longName = *images / "a rather long picture name_1.png";
  ASSERT_TRUE(writeText(longName, "png"));
  std::wstring shortForm(MAX_PATH * 4, L'\0');
  const DWORD length =
      ::GetShortPathNameW(longName.c_str(), shortForm.data(), static_cast<DWORD>(shortForm.size()));
  // Zero means the call failed, and a value not below the buffer size is the size it would need.
  // On success the length leaves out the terminator, so the resize cuts the string exactly. A
  // volume without short names skips the check or repeats it with the long name.
  if (length > 0 && length < shortForm.size()) {
    shortForm.resize(length);
    EXPECT_TRUE(isInsideMediaDirs(platform, fs::path(shortForm))) << pathText(shortForm);
  }

  // The file really exists, so a refusal below is due to where it is and not to its absence.
  const fs::path outside = tmp.path() / "secret.txt";
  ASSERT_TRUE(writeText(outside, "secret"));
  // These forms start like a path in the media folder but must not count as a file inside it:
  // climbing out with `..`, a named stream, a device name, and the folder itself with and without
  // a trailing separator.
  for (const std::string& form :
       {pathText(outside), text + "\\..\\..\\..\\secret.txt", text + ":stream",
        pathText(*images / "con"), pathText(*images), pathText(*images) + "\\"})
    EXPECT_FALSE(isInsideMediaDirs(platform, pathFromText(form))) << form;
}

}  // namespace
}  // namespace kp
