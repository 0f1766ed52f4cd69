// Large downloads go to the disk as they arrive: complete ones are stored
// whole, ones cut short leave nothing behind. (A write the disk refuses:
// remote_image_posix_test.cpp.)
#include <gtest/gtest.h>

#include <filesystem>

#include "fake_platform.h"
#include "http_test_server.h"
#include "path_text.h"
#include "remote_image.h"
#include "test_files.h"

namespace kp {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using test::FakePlatform;
using test::HttpTestServer;
using test::listDir;
using test::readFile;
using test::TempDir;
using Json = nlohmann::json;

constexpr std::chrono::milliseconds kNoWaits[] = {std::chrono::milliseconds(0),
                                                  std::chrono::milliseconds(0)};
const DownloadLimits kQuick{
    .connect = std::chrono::seconds(5), .idle = std::chrono::seconds(1), .retryWaits = kNoWaits};

// Both requests announce the same length, but /cut delivers only half of it. The first must end as
// an identical file, the second as an error with an empty folder.
TEST(RemoteImageStream, LargePicturesAreStoredWholeOrNotAtAll) {
  TempDir tmp;
  FakePlatform platform{tmp.path()};
  Dispatcher dispatcher{remoteImageCommands(kQuick)};
  std::string picture = "\x89PNG\r\n\x1A\n"s + std::string(6 * 1024 * 1024, '\0');
  // Starts at 8 to keep the PNG signature. The bytes vary, 248 >> 5 = 7 at i = 8 and 279 >> 5 = 8
  // at i = 9, so data shifted by a few bytes would not compare equal.
  for (std::size_t i = 8; i < picture.size(); ++i) picture[i] = static_cast<char>(i * 31 >> 5);
  HttpTestServer server([&](const std::string& path, int) -> std::string {
    if (path == "/whole")
      return HttpTestServer::response("200 OK", "Content-Type: image/png\r\n", picture);
    // Half the picture, then the connection closes.
    return "HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nContent-Length: " +
           std::to_string(picture.size()) + "\r\n\r\n" + picture.substr(0, picture.size() / 2);
  });
  const fs::path images = *platform.appDataDir() / "images";
  auto fetch = [&](const std::string& path) {
    return dispatcher.dispatch("import_url_image", Json{{"src", server.url(path)}}.dump(),
                               platform);
  };

  Answer whole = fetch("/whole");
  ASSERT_TRUE(whole.ok) << whole.body;
  const auto answer = Json::parse(whole.body);
  // The address has no extension; .png is added for the picture's type.
  EXPECT_EQ(answer["name"], "whole.png");
  EXPECT_EQ(answer["size"], picture.size());
  const fs::path stored = pathFromText(answer["path"].get<std::string>());
  // EXPECT_TRUE rather than EXPECT_EQ, which would print both 6 MiB strings on a mismatch.
  EXPECT_TRUE(readFile(stored) == picture);
  // Removed so that the folder is empty again and the last check sees only what the cut download
  // left.
  fs::remove(stored);

  Answer cut = fetch("/cut");
  EXPECT_FALSE(cut.ok);
  // This prefix marks a failure while the body was being read, after the headers had arrived.
  EXPECT_TRUE(cut.body.starts_with("读取图片失败: ")) << cut.body;
  EXPECT_TRUE(listDir(images).empty());
}

}  // namespace
}  // namespace kp
