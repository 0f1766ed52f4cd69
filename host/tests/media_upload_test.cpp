// Uploads against a server on 127.0.0.1 that keeps what it received, in the
// Linux and the Windows build.
#include "media_upload.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "fake_platform.h"
#include "http_test_server.h"
#include "path_text.h"
#include "raw_test_server.h"
#include "test_files.h"

namespace kp {
namespace {

namespace fs = std::filesystem;
using test::FakePlatform;
using test::HttpTestServer;
using test::RawTestServer;
using test::ReceivedRequest;
using test::TempDir;
using test::TestConnection;
using test::writeFile;

const std::string kEnvelope = R"({"code":0,"data":{"url":"http://files.example/a.png"}})";

// Fixture with a staged-file folder, a dispatcher and a local server, made anew for each test.
// Tests put a file under videos() and send it with upload(), which goes through the dispatcher
// with JSON arguments as a real command does.
class MediaUpload : public ::testing::Test {
 protected:
  void SetUp() override { fs::create_directories(videos()); }

  fs::path videos() { return tmp.path() / "data" / "com.kestrelpad.app" / "videos"; }

  Answer upload(const std::string& url, const fs::path& file, const std::string& token = "tok") {
    // The name sent is independent of the file on disk: inspection_1.mp4 is uploaded as "巡检
    // video.mp4".
    nlohmann::json args = {
        {"url", url},          {"path", pathText(file)},       {"name", "巡检 video.mp4"},
        {"mime", "video/mp4"}, {"bookIdentify", "dam-safety"}, {"token", token}};
    return dispatcher.dispatch("upload_media_file", args.dump(), platform);
  }

  // Declared before the platform, which is built from its path; members are initialised in the
  // order of declaration.
  TempDir tmp;
  FakePlatform platform{tmp.path()};
  // The second duration is the limit for a transfer in which no data moves. It is kept at one
  // second so that the silent server below fails the upload quickly, and its value appears in that
  // error text.
  Dispatcher dispatcher{mediaUploadCommands({std::chrono::seconds(5), std::chrono::seconds(1)})};
  // POST /upload answers the envelope; anything else a 404 that is not JSON.
  HttpTestServer server{[](const ReceivedRequest& r) {
    if (r.method == "POST" && r.path == "/upload")
      return HttpTestServer::response("200 OK", "Content-Type: application/json\r\n", kEnvelope);
    return HttpTestServer::response("404 Not Found", "", "<html>not here</html>");
  }};
};

TEST_F(MediaUpload, StreamsTheStagedFileAsMultipartFormData) {
  // Bytes of every value, and more than one read buffer of either client.
  std::string bytes;
  // 7 and 256 have no common factor, so each run of 256 steps yields every byte value once,
  // including NUL, CR and LF. A client that treated the file as text would damage it.
  for (int i = 0; i < 300000; ++i) bytes.push_back(static_cast<char>(i * 7));
  const fs::path file = videos() / "inspection_1.mp4";
  writeFile(file, bytes);

  Answer a = upload(server.url("/upload"), file);
  ASSERT_TRUE(a.ok) << a.body;
  auto answer = nlohmann::json::parse(a.body);
  EXPECT_EQ(answer["status"], 200);
  // The server's body comes back as a string inside the answer, not parsed, although it is JSON
  // itself.
  EXPECT_EQ(answer["body"], kEnvelope);

  const ReceivedRequest request = server.lastRequest();
  EXPECT_EQ(request.header("Authorization"), "Bearer tok");
  const std::string type = request.header("Content-Type");
  const std::string prefix = "multipart/form-data; boundary=";
  ASSERT_TRUE(type.starts_with(prefix)) << type;
  // The boundary is read from the header, so the test does not depend on how it is chosen, only on
  // the body using the same one.
  const std::string boundary = type.substr(prefix.size());
  // The length covers the whole multipart body with its part headers and boundaries, not just the
  // file.
  EXPECT_EQ(request.header("Content-Length"), std::to_string(request.body.size()));
  // Compared byte for byte, so the order of the two parts, each line break and the closing
  // boundary are all fixed here.
  EXPECT_EQ(
      request.body,
      "--" + boundary +
          "\r\nContent-Disposition: form-data; name=\"file\"; filename=\"巡检 video.mp4\""
          "\r\nContent-Type: video/mp4\r\n\r\n" +
          bytes + "\r\n--" + boundary +
          "\r\nContent-Disposition: form-data; name=\"book_identify\"\r\n\r\ndam-safety\r\n--" +
          boundary + "--\r\n");
}

TEST_F(MediaUpload, WithoutATokenNoAuthorizationIsSent) {
  const fs::path file = videos() / "a.mp4";
  writeFile(file, "x");
  ASSERT_TRUE(upload(server.url("/upload"), file, "").ok);
  // The header must be absent altogether; one with an empty token would fail here.
  EXPECT_EQ(server.lastRequest().head.find("Authorization"), std::string::npos);
}

TEST_F(MediaUpload, TheServersAnswerComesBackAsItCame) {
  const fs::path file = videos() / "a.mp4";
  writeFile(file, "x");
  Answer a = upload(server.url("/elsewhere"), file);
  // `ok` says that the exchange took place, not that the server agreed: a 404 is still an answer,
  // and its status is for the caller to judge.
  ASSERT_TRUE(a.ok) << a.body;
  EXPECT_EQ(nlohmann::json::parse(a.body),
            nlohmann::json::parse(R"({"status":404,"body":"<html>not here</html>"})"));
}

TEST_F(MediaUpload, ARedirectIsAnAnswerNotFollowed) {
  HttpTestServer moving([](const ReceivedRequest&) {
    return HttpTestServer::response("307 Temporary Redirect", "Location: /upload\r\n", "moved");
  });
  const fs::path file = videos() / "a.mp4";
  writeFile(file, "x");
  Answer a = upload(moving.url("/upload"), file);
  ASSERT_TRUE(a.ok) << a.body;
  EXPECT_EQ(nlohmann::json::parse(a.body)["status"], 307);
  // The Location points back to the same path on this server, so a client that followed it would
  // raise the count above 1.
  EXPECT_EQ(moving.requests("/upload"), 1);
}

TEST_F(MediaUpload, AnAnswerBeyondTheCapFails) {
  HttpTestServer talkative([](const ReceivedRequest&) {
    // One byte more than allowed, the smallest answer that must fail.
    return HttpTestServer::response("200 OK", "", std::string(kMaxUploadAnswerBytes + 1, 'a'));
  });
  const fs::path file = videos() / "a.mp4";
  writeFile(file, "x");
  EXPECT_EQ(upload(talkative.url("/upload"), file).body,
            "Failed to upload file: the server's answer is too long");
}

TEST_F(MediaUpload, FailsInsteadOfWaitingForeverOrSendingOtherFiles) {
  RawTestServer silent([](TestConnection& connection) {
    // Takes the request in full and then never answers, so the upload can end only by the client's
    // own time limit.
    connection.readRequest();
    connection.waitForClose();
  });
  int closedPort = 0;
  {
    // Started only to obtain a port number; the server is gone at the end of the block, so
    // connecting to that port is refused.
    HttpTestServer closed([](const std::string&, int) { return std::string(); });
    closedPort = closed.port();
  }  // nothing listens on the port any more
  const fs::path staged = videos() / "a.mp4";
  writeFile(staged, "x");
  const fs::path outside = tmp.path() / "id_rsa";
  writeFile(outside, "private key");

  // In the table, the path with three ".." steps climbs from videos over com.kestrelpad.app and
  // data to the temporary folder. It names the same id_rsa as `outside`, but begins with the
  // videos folder.
  struct Case {
    std::string url;
    fs::path file;
    std::string error;
  } cases[] = {
      {silent.url("/silent"), staged,
       "Failed to upload file: Operation too slow: no data moved for 1 seconds"},
      {"http://127.0.0.1:" + std::to_string(closedPort) + "/upload", staged,
       "Failed to upload file: Failed to connect to 127.0.0.1 port " + std::to_string(closedPort)},
      {"file:///etc/passwd", staged, "Failed to upload file: not an http or https address"},
      {server.url("/upload"), outside, "Failed to upload file: not a staged file"},
      {server.url("/upload"), videos() / ".." / ".." / ".." / "id_rsa",
       "Failed to upload file: not a staged file"},
      {server.url("/upload"), videos() / "missing.mp4", "Failed to upload file: not a staged file"},
  };
  for (const auto& c : cases) {
    Answer a = upload(c.url, c.file);
    EXPECT_FALSE(a.ok) << c.url << " " << pathText(c.file);
    // Compares the start only, since text may follow the expected part of the message.
    EXPECT_TRUE(a.body.starts_with(c.error)) << a.body;
  }
  // Three of the cases name this server, and none of them may reach it: the file is checked before
  // anything is sent.
  EXPECT_EQ(server.requests("/upload"), 0);
}

TEST_F(MediaUpload, ATokenThatWouldStartAnotherHeaderIsNotSent) {
  const fs::path file = videos() / "a.mp4";
  writeFile(file, "x");
  // Put into the header as it is, the CR LF would end the Authorization line and make the rest a
  // header of its own. The upload must fail as a whole, not go out with a shortened token.
  Answer a = upload(server.url("/upload"), file, "tok\r\nX-Injected: 1");
  EXPECT_FALSE(a.ok);
  EXPECT_EQ(a.body, "Failed to upload file: invalid header: Authorization");
  EXPECT_EQ(server.requests("/upload"), 0);
}

}  // namespace
}  // namespace kp
