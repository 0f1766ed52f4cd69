// Uploads refuse a symbolic link out of the media folders (creating one needs
// no privilege on Linux only).
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "fake_platform.h"
#include "http_test_server.h"
#include "media_upload.h"
#include "test_files.h"

namespace kp {
namespace {

namespace fs = std::filesystem;

// The path handed to the command lies in the videos folder, so a check of its text alone would
// accept it; the link has to be resolved first.
TEST(MediaUploadPosix, ALinkOutOfTheMediaFoldersIsNotSent) {
  test::TempDir tmp;
  test::FakePlatform platform{tmp.path()};
  Dispatcher dispatcher{mediaUploadCommands()};
  // Answers every request with 200, so a failure can only come from the client's side.
  test::HttpTestServer server(
      [](const std::string&, int) { return test::HttpTestServer::response("200 OK", "", "{}"); });
  const fs::path videos = tmp.path() / "data" / "com.kestrelpad.app" / "videos";
  fs::create_directories(videos);
  test::writeFile(tmp.path() / "id_rsa", "private key");
  fs::create_symlink(tmp.path() / "id_rsa", videos / "link.mp4");
  nlohmann::json args = {{"url", server.url("/upload")},
                         {"path", (videos / "link.mp4").string()},
                         {"name", "a.mp4"},
                         {"mime", "video/mp4"},
                         {"bookIdentify", "b"},
                         {"token", "t"}};
  Answer a = dispatcher.dispatch("upload_media_file", args.dump(), platform);
  EXPECT_FALSE(a.ok);
  // Only the start is compared, which leaves room for further detail after it.
  EXPECT_TRUE(a.body.starts_with("Failed to upload file: not a staged file")) << a.body;
  // The refusal comes before anything is sent: the server never saw a request.
  EXPECT_EQ(server.requests("/upload"), 0);
}

}  // namespace
}  // namespace kp
