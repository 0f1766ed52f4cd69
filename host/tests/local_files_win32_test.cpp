// The file commands with Windows paths: results as UTF-8 text with
// backslashes, media addresses with drive letters, launch arguments as UTF-8.
// Real files in a temporary folder (run under Wine here).
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "base64.h"
#include "data_dirs.h"
#include "desktop_open.h"
#include "dispatch.h"
#include "fake_platform.h"
#include "file_ops.h"
#include "file_urls.h"
#include "local_files.h"
#include "log_file.h"
#include "media_request_check.h"
#include "path_text.h"
#include "test_files.h"

namespace kp {
namespace {

namespace fs = std::filesystem;
using test::FakePlatform;
using test::TempDir;

// Looks a command up by its exact name, fills an Args with the values and calls the row's
// function. A name that no row carries comes back as a Failure too, so a failed success check
// prints its text.
CommandResult run(const std::vector<CommandRow>& rows, std::string_view name,
                  const std::vector<std::pair<std::string_view, std::string>>& values,
                  Platform& platform) {
  for (const auto& row : rows) {
    if (row.name != name) continue;
    Args args;
    for (const auto& [key, value] : values) args.set(key, value);
    return row.run(args, platform);
  }
  return Failure{"no such command"};
}

// "/C:/Users/…" with each segment percent-encoded, as the page sends it.
std::string mediaRequest(std::string_view token, const fs::path& path) {
  // The token is the first segment and the path follows it: with the token "t0k3n", C:\a\图 1.png
  // becomes /t0k3n/C:/a/%E5%9B%BE%201.png.
  std::string out = "/" + std::string(token);
  std::string text = pathText(path);
  std::size_t start = 0;
  // For "C:\a" (length 4) start goes 0, 3, 5, so the last segment is still taken. After a trailing
  // backslash start equals the length, which gives an empty segment that adds no slash.
  while (start <= text.size()) {
    const auto end = std::min(text.find('\\', start), text.size());
    const std::string segment = text.substr(start, end - start);
    if (!segment.empty()) {
      out += '/';
      // The bytes must be unsigned: as a signed char, 0xE5 would be negative and c >> 4 would
      // index before kHex. Unsigned it gives 14 and 5, written as %E5.
      for (unsigned char c : segment) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
            c == '.' || c == '_' || c == '-' || c == ':') {
          out += static_cast<char>(c);
        } else {
          static constexpr char kHex[] = "0123456789ABCDEF";
          out += '%';
          out += kHex[c >> 4];
          out += kHex[c & 15];
        }
      }
    }
    start = end + 1;
  }
  return out;
}

// Base64 data and a dropped file must both give back the name as it was passed in. The stored name
// is built from its last part alone: D:\截图\图 1.png becomes 图 1_, the timestamp and .png.
TEST(LocalFilesWin32, StagedPathsAreWindowsTextWithTheirChineseNames) {
  TempDir tmp;
  FakePlatform platform(tmp.path());
  const auto rows = stagingCommands();
  auto stored = run(rows, "import_image_file",
                    {{"name", "D:\\截图\\图 1.png"}, {"dataBase64", "aGVsbG8="}}, platform);
  ASSERT_TRUE(stored) << stored.error();
  EXPECT_EQ((*stored)["name"], "D:\\截图\\图 1.png");
  const std::string path = (*stored)["path"];
  EXPECT_EQ(path.find('/'), std::string::npos) << path;
  EXPECT_TRUE(path.ends_with("\\images\\图 1_" + std::string(test::kT1) + ".png")) << path;
  EXPECT_EQ(test::readFile(pathFromText(path)), "hello");

  // A dropped file with a Chinese name keeps it in the stored name.
  const fs::path dropped = tmp.path() / pathFromText("扫描.JPEG");
  test::writeFile(dropped, "jpeg");
  auto staged = run(rows, "import_dropped_file", {{"path", pathText(dropped)}}, platform);
  ASSERT_TRUE(staged) << staged.error();
  // The upper-case extension .JPEG still counts as an image.
  EXPECT_EQ((*staged)["kind"], "image");
  EXPECT_EQ((*staged)["name"], "扫描.JPEG");
  const std::string droppedPath = (*staged)["path"];
  EXPECT_NE(droppedPath.find("\\images\\扫描_"), std::string::npos) << droppedPath;
  EXPECT_EQ(test::readFile(pathFromText(droppedPath)), "jpeg");
}

// checkMediaRequest answers with either the path to serve or a MediaRefusal, so the test asks
// which of the two the result holds.
TEST(LocalFilesWin32, MediaAddressesNameDrivePaths) {
  TempDir tmp;
  FakePlatform platform(tmp.path());
  auto images = mediaDirectory(platform, MediaKind::Image);
  ASSERT_TRUE(images);
  const fs::path picture = *images / pathFromText("图 1_1.png");
  test::writeFile(picture, "png");
  const fs::path secret = tmp.path() / "secret.txt";
  test::writeFile(secret, "secret");
  constexpr std::string_view kToken = "t0k3n";

  auto served = checkMediaRequest(mediaRequest(kToken, picture), kToken, platform);
  ASSERT_TRUE(std::holds_alternative<fs::path>(served));
  EXPECT_EQ(test::readFile(std::get<fs::path>(served)), "png");
  // The drive's colon may arrive encoded; letter case of folders does not matter.
  std::string encodedColon = mediaRequest(kToken, picture);
  // The first colon in the address is the drive's, as the token has none: /t0k3n/C:/ turns into
  // /t0k3n/C%3A/.
  encodedColon.replace(encodedColon.find(':'), 1, "%3A");
  EXPECT_TRUE(std::holds_alternative<fs::path>(checkMediaRequest(encodedColon, kToken, platform)));

  const std::string base = mediaRequest(kToken, *images);
  // Refused, in this order: a file outside the media folders, a climb written with encoded
  // backslashes, the device name con, a stream name after a colon, a trailing dot (which Windows
  // drops, so it would reach the real picture), a path without its drive, and the images folder
  // itself.
  for (const std::string& refused :
       {mediaRequest(kToken, secret), base + "/..%5C..%5Csecret.txt", base + "/con",
        base + "/%E5%9B%BE%201_1.png:stream", base + "/%E5%9B%BE%201_1.png.",
        "/" + std::string(kToken) + "/images/%E5%9B%BE%201_1.png", base})
    EXPECT_TRUE(std::holds_alternative<MediaRefusal>(checkMediaRequest(refused, kToken, platform)))
        << refused;
}

TEST(LocalFilesWin32, DataDirsAndOpenedFilesAreWindowsText) {
  TempDir tmp;
  FakePlatform platform(tmp.path());
  auto dirs = run(dataDirCommands(), "get_data_dirs", {}, platform);
  ASSERT_TRUE(dirs) << dirs.error();
  EXPECT_EQ((*dirs)["dataDir"], pathText(*platform.appDataDir()));
  const std::string webview = (*dirs)["webviewDir"];
  EXPECT_TRUE(webview.ends_with("\\com.kestrelpad.app\\webview")) << webview;

  auto images = mediaDirectory(platform, MediaKind::Image);
  ASSERT_TRUE(images);
  const fs::path picture = *images / pathFromText("图 1_1.png");
  test::writeFile(picture, "png");
  // Forward slashes must work for open_local_file as well, and what reaches the platform must be a
  // percent-encoded file URL, not the text that was passed in.
  std::string forward = pathText(picture);
  for (char& c : forward)
    if (c == '\\') c = '/';
  const auto rows = openDeleteCommands();
  ASSERT_TRUE(run(rows, "open_local_file", {{"path", forward}}, platform));
  ASSERT_EQ(platform.opened.size(), 1u);
  EXPECT_TRUE(platform.opened[0].starts_with("file:///")) << platform.opened[0];
  EXPECT_TRUE(platform.opened[0].ends_with("/images/%E5%9B%BE%201_1.png")) << platform.opened[0];
  EXPECT_FALSE(run(rows, "open_local_file", {{"path", pathText(tmp.path())}}, platform));

  ASSERT_TRUE(run(rows, "delete_local_file", {{"path", pathText(picture)}}, platform));
  EXPECT_FALSE(fs::exists(picture));
}

TEST(LocalFilesWin32, LaunchArgumentsAreUtf8) {
  const char* argv[] = {"kestrelpad.exe", "笔记.md", "D:\\资料\\a b.md",
                        "file:///C:/%E7%AC%94%E8%AE%B0%201.md", "--automation"};
  // Five arguments give three files: argv[0] is the program and --automation sets a flag. A bare
  // name is joined to the folder given last, a path with a drive stays as it is, and a file URL is
  // decoded, %20 to a space and slashes to backslashes.
  auto parsed = parseLaunchArguments(5, argv, pathFromText("C:\\用户\\文档"));
  EXPECT_TRUE(parsed.automation);
  ASSERT_EQ(parsed.files.size(), 3u);
  EXPECT_EQ(pathText(parsed.files[0]), "C:\\用户\\文档\\笔记.md");
  EXPECT_EQ(pathText(parsed.files[1]), "D:\\资料\\a b.md");
  EXPECT_EQ(pathText(parsed.files[2]), "C:\\笔记 1.md");

  const Handover handover{"", {pathFromText("C:\\用户\\笔记.md")}, ""};
  EXPECT_EQ(decodeHandover(encodeHandover(handover)), handover);

  TempDir tmp;
  const fs::path note = tmp.path() / pathFromText("巡查 记录.md");
  test::writeFile(note, "# 标题");
  auto payload = nlohmann::json::parse(openFileEventPayload(note));
  EXPECT_EQ(payload["path"], pathText(note));
  EXPECT_EQ(payload["content"], "# 标题");

  // A drive path leaves the URL's host empty, hence three slashes; for a network path the server
  // becomes the host, so there are two.
  EXPECT_EQ(fileUriFromPath(pathFromText("C:\\图 1\\a.png")), "file:///C:/%E5%9B%BE%201/a.png");
  EXPECT_EQ(fileUriFromPath(pathFromText("\\\\server\\share\\a.png")), "file://server/share/a.png");
}

// The log goes to the first folder that takes it, Chinese text and folder
// names as they are, and may be deleted while the program runs.
TEST(LocalFilesWin32, LogLinesAppendInTheFirstFolderThatTakesThem) {
  TempDir tmp;
  const fs::path notAFolder = tmp.path() / "file";
  test::writeFile(notAFolder, "x");
  const fs::path folder = tmp.path() / pathFromText("程序 目录");
  fs::create_directories(folder);
  EXPECT_TRUE(appendToLog({notAFolder, folder}, "[x] [ERROR] 打开链接失败\n"));
  // No line end is added to the text, so the next call continues the same line, giving "no
  // newline+more".
  EXPECT_TRUE(appendToLog({notAFolder, folder}, "no newline"));
  EXPECT_TRUE(appendToLog({folder}, "+more\n"));
  const fs::path log = folder / kLogFileName;
  EXPECT_EQ(test::readFile(log), "[x] [ERROR] 打开链接失败\nno newline+more\n");
  // Deleted while another handle of ours reads it: the next line makes a new file.
  auto reader = openRegularFile(log);
  ASSERT_TRUE(reader);
  ASSERT_TRUE(removeFile(log));
  // On Windows a deleted file can keep its name until the last handle to it closes, so the reader
  // is released before the log is written again.
  reader = FileHandle();
  EXPECT_TRUE(appendToLog({folder}, "again"));
  EXPECT_EQ(test::readFile(log), "again");
  EXPECT_FALSE(appendToLog({tmp.path() / "missing"}, "nowhere"));
  // Only the end is compared, since the date and time shown for moment 0 depend on the local time
  // zone.
  const std::string line = hostLogLine("启动", 0);
  EXPECT_TRUE(line.ends_with("] [ERROR] [host] 启动\n")) << line;
}

}  // namespace
}  // namespace kp
