#include "media_upload.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "child_process.h"
#include "fake_platform.h"
#include "test_files.h"

namespace kp {
namespace {

namespace fs = std::filesystem;
using test::ChildProcess;
using test::FakePlatform;
using test::readFile;
using test::TempDir;
using test::writeFile;

class MediaUpload : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(videos());
    fs::create_directories(capture());
    port = server.readLine();
    ASSERT_FALSE(port.empty()) << "the upload test server did not start";
    port = port.substr(0, port.find('\n'));
  }

  fs::path videos() { return tmp.path() / "data" / "com.kestrelpad.app" / "videos"; }
  fs::path capture() { return tmp.path() / "capture"; }
  std::string url(const std::string& path) { return "http://127.0.0.1:" + port + path; }

  Answer upload(const std::string& url, const fs::path& file, const std::string& token = "tok") {
    nlohmann::json args = {
        {"url", url},          {"path", file.string()},        {"name", "巡检 video.mp4"},
        {"mime", "video/mp4"}, {"bookIdentify", "dam-safety"}, {"token", token}};
    return dispatcher.dispatch("upload_media_file", args.dump(), platform);
  }

  TempDir tmp;
  FakePlatform platform{tmp.path()};
  Dispatcher dispatcher{mediaUploadCommands({std::chrono::seconds(5), std::chrono::seconds(1)})};
  ChildProcess server{{"python3",
                       (fs::path(__FILE__).parent_path() / "upload_test_server.py").string(),
                       (tmp.path() / "capture").string()}};
  std::string port;
};

TEST_F(MediaUpload, StreamsTheStagedFileAsMultipartFormData) {
  // Bytes of every value, and more than one read buffer of libcurl.
  std::string bytes;
  for (int i = 0; i < 300000; ++i) bytes.push_back(static_cast<char>(i * 7));
  const fs::path file = videos() / "inspection_1.mp4";
  writeFile(file, bytes);

  Answer a = upload(url("/upload"), file);
  ASSERT_TRUE(a.ok) << a.body;
  auto answer = nlohmann::json::parse(a.body);
  EXPECT_EQ(answer["status"], 200);
  EXPECT_EQ(answer["body"], R"({"code":0,"data":{"url":"http://files.example/a.png"}})");

  const std::string headers = readFile(capture() / "headers.txt");
  EXPECT_NE(headers.find("Authorization: Bearer tok"), std::string::npos) << headers;
  EXPECT_NE(headers.find("multipart/form-data; boundary="), std::string::npos) << headers;
  const std::string body = readFile(capture() / "body.bin");
  EXPECT_NE(
      body.find("name=\"file\"; filename=\"巡检 video.mp4\"\r\nContent-Type: video/mp4\r\n\r\n" +
                bytes + "\r\n"),
      std::string::npos);
  EXPECT_NE(body.find("name=\"book_identify\"\r\n\r\ndam-safety\r\n"), std::string::npos);
}

TEST_F(MediaUpload, WithoutATokenNoAuthorizationIsSent) {
  const fs::path file = videos() / "a.mp4";
  writeFile(file, "x");
  ASSERT_TRUE(upload(url("/upload"), file, "").ok);
  EXPECT_EQ(readFile(capture() / "headers.txt").find("Authorization"), std::string::npos);
}

TEST_F(MediaUpload, TheServersAnswerComesBackAsItCame) {
  const fs::path file = videos() / "a.mp4";
  writeFile(file, "x");
  Answer a = upload(url("/elsewhere"), file);
  ASSERT_TRUE(a.ok) << a.body;
  EXPECT_EQ(nlohmann::json::parse(a.body),
            nlohmann::json::parse(R"({"status":404,"body":"<html>not here</html>"})"));
}

TEST_F(MediaUpload, FailsInsteadOfWaitingForeverOrSendingOtherFiles) {
  const fs::path staged = videos() / "a.mp4";
  writeFile(staged, "x");
  const fs::path outside = tmp.path() / "id_rsa";
  writeFile(outside, "private key");
  fs::create_symlink(outside, videos() / "link.mp4");

  struct Case {
    std::string url;
    fs::path file;
    std::string errorStart;
  } cases[] = {
      {url("/silent"), staged, "Failed to upload file: "},
      {"http://127.0.0.1:1/upload", staged, "Failed to upload file: "},
      {"file:///etc/passwd", staged, "Failed to upload file: not an http or https address"},
      {url("/upload"), outside, "Failed to upload file: not a staged file"},
      {url("/upload"), videos() / "link.mp4", "Failed to upload file: not a staged file"},
      {url("/upload"), videos() / ".." / ".." / ".." / "id_rsa",
       "Failed to upload file: not a staged file"},
      {url("/upload"), videos() / "missing.mp4", "Failed to upload file: not a staged file"},
  };
  for (const auto& c : cases) {
    Answer a = upload(c.url, c.file);
    EXPECT_FALSE(a.ok) << c.url << " " << c.file;
    EXPECT_TRUE(a.body.starts_with(c.errorStart)) << a.body;
  }
  EXPECT_FALSE(fs::exists(capture() / "body.bin"));
}

}  // namespace
}  // namespace kp
