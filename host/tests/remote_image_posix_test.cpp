// Downloads where the Linux build has more to check: certificates (against a
// Python HTTPS server and a libcurl client that trusts it), store failures
// provoked by the process's file size limit, local pictures next to a FIFO,
// and the environment switch for end-to-end tests.
#include <curl/curl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

#include "child_process.h"
#include "fake_platform.h"
#include "file_size_limit.h"
#include "http_test_server.h"
#include "path_text.h"
#include "remote_image.h"
#include "test_files.h"

namespace kp {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using test::ChildProcess;
using test::FakePlatform;
using test::HttpTestServer;
using test::listDir;
using test::readFile;
using test::TempDir;
using test::writeFile;
using Json = nlohmann::json;

using test::kT1;
// The s suffix builds a std::string that keeps the zero bytes; read as a C string, the text would
// end after the 8-byte signature. The whole is 20 bytes long.
const std::string kPng = "\x89PNG\r\n\x1A\n\0\0\0\rIHDR\0\0\0\x01"s;
// One wait per retry, so two entries allow three attempts in all; zero lengths let the retries
// follow at once.
constexpr std::chrono::milliseconds kNoWaits[] = {std::chrono::milliseconds(0),
                                                  std::chrono::milliseconds(0)};
const DownloadLimits kQuick{
    .connect = std::chrono::seconds(5), .idle = std::chrono::seconds(1), .retryWaits = kNoWaits};

std::string ok(const std::string& headers, const std::string& body) {
  return HttpTestServer::response("200 OK", headers, body);
}

// Sends import_url_image through the full command table to a fake platform rooted in a temporary
// folder, so that a test can compare the whole answer and then look at what was stored.
class RemoteImagePosix : public ::testing::Test {
 protected:
  Answer fetch(const std::string& src) {
    return dispatcher.dispatch("import_url_image", Json{{"src", src}}.dump(), platform);
  }
  fs::path images() { return *platform.appDataDir() / "images"; }
  // Builds the answer by hand because it is compared as text: nlohmann::json would sort the keys
  // and put mime first. Dumping the single strings still gives them the right quoting and escapes.
  std::string expected(const std::string& name, const std::string& stored, const std::string& mime,
                       std::size_t size) {
    return "{\"name\":" + Json(name).dump() +
           ",\"path\":" + Json(pathText(images() / stored)).dump() +
           ",\"mime\":" + Json(mime).dump() + ",\"size\":" + std::to_string(size) + "}";
  }

  // Declared first because the platform takes its path; members are destroyed in reverse, so the
  // folder also outlasts the platform.
  TempDir tmp;
  FakePlatform platform{tmp.path()};
  Dispatcher dispatcher{commandTable()};
};

// A positive number of seconds replaces the idle limit: "2" gives 2 s. Zero and text that is no
// number leave the default in place. The first check needs the variable to be unset when the test
// starts.
TEST(RemoteImageDownloadPosix, TheIdleLimitCanBeShortenedForTests) {
  EXPECT_EQ(defaultDownloadLimits().idle, DownloadLimits{}.idle);
  struct Case {
    const char* value;
    std::chrono::milliseconds idle;
  } cases[] = {{"2", std::chrono::seconds(2)},
               {"0", DownloadLimits{}.idle},
               {"soon", DownloadLimits{}.idle}};
  for (const auto& c : cases) {
    ::setenv("KESTRELPAD_TEST_DOWNLOAD_IDLE_SECONDS", c.value, 1);
    EXPECT_EQ(defaultDownloadLimits().idle, c.idle) << c.value;
  }
  ::unsetenv("KESTRELPAD_TEST_DOWNLOAD_IDLE_SECONDS");
}

// Without a write function libcurl would print the body to stdout. It must report all bytes as
// taken, since any other count makes libcurl abort the transfer.
size_t discardBody(char*, size_t size, size_t count, void*) { return size * count; }

TEST(RemoteImageDownloadPosix, CertificatesAreVerified) {
  TempDir tmp;
  const fs::path cert = tmp.path() / "cert.pem", key = tmp.path() / "key.pem";
  // The certificate carries the address as an IP alternative name because the URL below names the
  // host by its IP; otherwise the trusting client would fail on the name as well.
  const std::string makeCert =
      "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 1 "
      "-subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1 -keyout '" +
      key.string() + "' -out '" + cert.string() + "' >/dev/null 2>&1";
  if (std::system(makeCert.c_str()) != 0) GTEST_SKIP() << "openssl is not available";
  const fs::path script = fs::path(__FILE__).parent_path() / "https_test_server.py";
  ChildProcess server({"python3", script.string(), cert.string(), key.string()});
  // The script's first line of output is taken as its port. An empty line means that it did not
  // start, and the newline is cut off before the port goes into the URL.
  const std::string port = server.readLine();
  ASSERT_FALSE(port.empty()) << "the HTTPS test server did not start";
  const std::string url = "https://127.0.0.1:" + port.substr(0, port.find('\n')) + "/a.png";

  // The server itself works for a client that trusts its certificate...
  CURL* trusting = curl_easy_init();
  curl_easy_setopt(trusting, CURLOPT_URL, url.c_str());
  curl_easy_setopt(trusting, CURLOPT_CAINFO, cert.c_str());
  curl_easy_setopt(trusting, CURLOPT_WRITEFUNCTION, discardBody);
  EXPECT_EQ(curl_easy_perform(trusting), CURLE_OK);
  curl_easy_cleanup(trusting);

  // ...but the download trusts only the system's roots.
  auto result = downloadImage(url, kQuick);
  ASSERT_FALSE(result);
  // Only the start of the message is compared, since the detail after it comes from the TLS
  // library.
  EXPECT_TRUE(result.error().starts_with("下载图片失败: SSL certificate problem"))
      << result.error();
}

TEST_F(RemoteImagePosix, StoreFailuresAfterTheDownload) {
  HttpTestServer server([](const std::string&, int) {
    return ok("Content-Type: image/png\r\n", kPng + std::string(5000, '\0'));
  });
  // Must be switched off again before images() is called, which dereferences the data folder
  // without checking it.
  platform.failDataDir = true;
  EXPECT_EQ(fetch(server.url("/a.png")).body, "Failed to resolve app data dir: no home folder");
  platform.failDataDir = false;
  Answer a;
  {
    // The body has 20 + 5000 = 5020 bytes, well over the limit of 1000. The block ends the limit
    // before the results are checked.
    test::FileSizeLimit limit(1000);
    a = fetch(server.url("/a.png"));
  }
  EXPECT_EQ(a.body, "Failed to write image: File too large");
  EXPECT_TRUE(listDir(images()).empty());
}

TEST_F(RemoteImagePosix, ReadsLocalPicturesOnly) {
  const fs::path pictures = tmp.path() / "My Pictures";
  fs::create_directories(pictures);
  // 3 MiB plus the 20-byte header, 3,145,748 bytes, so the copy is also tested on a file of some
  // size.
  const std::string bigPng = kPng + std::string(3 << 20, '\x7F');
  writeFile(pictures / "a.PNG", bigPng);
  writeFile(pictures / "drawing.jpg", "<?xml version=\"1.0\"?><svg/>");
  writeFile(pictures / "notes.png", "just text");
  ::mkfifo((pictures / "pipe.png").c_str(), 0600);
  // The space in the folder name is written as %20, so these cases pass only if the path is
  // percent-decoded.
  const std::string base = "file://" + tmp.path().string() + "/My%20Pictures/";

  Answer a = fetch(base + "a.PNG");
  EXPECT_EQ(a.body, expected("a.PNG", "a_"s + kT1 + ".PNG", "image/png", bigPng.size()));
  EXPECT_EQ(readFile(images() / ("a_"s + kT1 + ".PNG")), bigPng);

  // Sets the clock back to the instant behind kT1, so that the second stored name carries the same
  // stamp as the first.
  platform.clock = 1734183456123456700;
  a = fetch(base + "drawing.jpg");  // the type comes from the name, not the bytes
  EXPECT_EQ(a.body, expected("drawing.jpg", "drawing_"s + kT1 + ".jpg", "image/jpeg", 27));

  // A picture's extension is not enough: notes.png fails on its content and pipe.png on its file
  // type. Opening a FIFO that has no writer would normally block, so that case must end with an
  // error instead of hanging. An address with a host part is refused too, even for localhost.
  struct Case {
    std::string src;
    std::string error;
  } refused[] = {
      {base + "notes.png", "读取本地图片失败: the file is not a picture"},
      {base + "pipe.png", "读取本地图片失败: not a regular file"},
      {base + "gone.png", "读取本地图片失败: No such file or directory"},
      {base, "读取本地图片失败: Is a directory"},
      {"file://localhost/etc/hostname",
       "读取本地图片失败: not an absolute local path: localhost/etc/hostname"},
      {"file:///etc/passwd", "读取本地图片失败: the file is not a picture"},
  };
  for (const auto& c : refused) EXPECT_EQ(fetch(c.src).body, c.error) << c.src;
  // Just the two accepted pictures are there; the refused ones left no file behind.
  EXPECT_EQ(listDir(images()).size(), 2u);
}

TEST(RemoteImageStreamPosix, ADownloadBeyondWhatTheDiskTakesLeavesNothing) {
  TempDir tmp;
  FakePlatform platform{tmp.path()};
  Dispatcher dispatcher{remoteImageCommands(kQuick)};
  // 4 MiB plus 20 bytes against a limit of 1 MiB, so writing fails about a quarter of the way
  // through the picture, and the part already written has to be removed.
  const std::string picture = kPng + std::string(4 * 1024 * 1024, '\x11');
  HttpTestServer server([&](const std::string&, int) {
    return HttpTestServer::response("200 OK", "Content-Type: image/png\r\n", picture);
  });
  Answer a;
  {
    test::FileSizeLimit limit(1024 * 1024);
    a = dispatcher.dispatch("import_url_image", Json{{"src", server.url("/big.png")}}.dump(),
                            platform);
  }
  EXPECT_EQ(a.body, "Failed to write image: File too large");
  EXPECT_TRUE(listDir(*platform.appDataDir() / "images").empty());
}

}  // namespace
}  // namespace kp
