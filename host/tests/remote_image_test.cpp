// Downloads against servers on 127.0.0.1, in the Linux and the Windows build.
#include "remote_image.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "fake_platform.h"
#include "http_test_server.h"
#include "path_text.h"
#include "raw_test_server.h"
#include "test_files.h"

namespace kp {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using test::FakePlatform;
using test::HttpTestServer;
using test::listDir;
using test::RawTestServer;
using test::readFile;
using test::TempDir;
using test::TestConnection;
using Json = nlohmann::json;

using test::kT1;
// These three need the s suffix, since they contain zero bytes that would end a C string. They are
// 20, 11 and 10 bytes long and carry just enough of each format's start to be recognised.
const std::string kPng = "\x89PNG\r\n\x1A\n\0\0\0\rIHDR\0\0\0\x01"s;
const std::string kJpeg = "\xFF\xD8\xFF\xE0\0\x10JFIF\0"s;
const std::string kGif = "GIF89a\x01\0\x01\0"s;
constexpr std::chrono::milliseconds kNoWaits[] = {std::chrono::milliseconds(0),
                                                  std::chrono::milliseconds(0)};
// Three attempts without waits, given up after a second without a byte.
const DownloadLimits kQuick{
    .connect = std::chrono::seconds(5), .idle = std::chrono::seconds(1), .retryWaits = kNoWaits};

std::string ok(const std::string& headers, const std::string& body) {
  return HttpTestServer::response("200 OK", headers, body);
}

// Sends the command through the full table, as a caller would, while the RemoteImageDownload tests
// below call downloadImage directly and so can pass their own limits.
class RemoteImage : public ::testing::Test {
 protected:
  Answer fetch(const std::string& src) {
    return dispatcher.dispatch("import_url_image", Json{{"src", src}}.dump(), platform);
  }
  fs::path images() { return *platform.appDataDir() / "images"; }
  // The keys are joined by hand because the answer is compared as text, and a dumped
  // nlohmann::json object would list them in alphabetical order.
  std::string expected(const std::string& name, const std::string& stored, const std::string& mime,
                       std::size_t size) {
    return "{\"name\":" + Json(name).dump() +
           ",\"path\":" + Json(pathText(images() / stored)).dump() +
           ",\"mime\":" + Json(mime).dump() + ",\"size\":" + std::to_string(size) + "}";
  }

  // The platform is built from this path, so the folder has to be declared before it.
  TempDir tmp;
  FakePlatform platform{tmp.path()};
  Dispatcher dispatcher{commandTable()};
};

TEST_F(RemoteImage, NamesTypesAndMimeOfDownloads) {
  // 21 + 4 + 2100 + 3 = 2128 characters stand before the svg element. That is too far in for it to
  // be found from the bytes, so only the Content-Type can tell that /long.svg is a drawing.
  const std::string longPreamble = "<?xml version=\"1.0\"?><!--" + std::string(2100, '-') + "-->";
  HttpTestServer server([&](const std::string& path, int) -> std::string {
    if (path == "/img/photo.jpg?size=large") return ok("Content-Type: image/jpeg\r\n", kJpeg);
    if (path == "/img/photo.jpg?as=png") return ok("Content-Type: image/jpeg\r\n", kPng);
    if (path == "/untyped") return ok("", kGif);
    if (path == "/typed") return ok("Content-Type:  Image/SVG+xml ; charset=utf-8\r\n", "<svg/>");
    if (path == "/dir/") return ok("Content-Type: image/jpeg\r\n", kJpeg);
    if (path == "/drawing.svg") return ok("Content-Type: text/xml\r\n", "<?xml?><!-- x --><svg/>");
    if (path == "/long.svg") return ok("Content-Type: image/svg+xml\r\n", longPreamble + "<svg/>");
    if (path == "/long-untyped.svg") return ok("", longPreamble + "<svg/>");
    return HttpTestServer::response("404 Not Found", "", "");
  });
  // The extension follows the content where it is recognised, while the MIME type repeats the
  // header. PNG bytes sent as image/jpeg from photo.jpg are therefore stored as .png but reported
  // as image/jpeg. Without a header the MIME type is image/png, even for the GIF. Parameters and
  // surrounding spaces are dropped from the header, but its letter case stays.
  struct Case {
    std::string path;
    std::string name;
    std::string stored;
    std::string mime;
    std::size_t size;
  } cases[] = {
      {"/img/photo.jpg?size=large", "photo.jpg", "photo_"s + kT1 + ".jpg", "image/jpeg",
       kJpeg.size()},
      {"/img/photo.jpg?as=png", "photo.png", "photo_"s + kT1 + ".png", "image/jpeg", kPng.size()},
      {"/untyped", "untyped.gif", "untyped_"s + kT1 + ".gif", "image/png", kGif.size()},
      {"/typed", "typed.svg", "typed_"s + kT1 + ".svg", "Image/SVG+xml", 6},
      {"/dir/", "image.jpg", "image_"s + kT1 + ".jpg", "image/jpeg", kJpeg.size()},
      {"/drawing.svg", "drawing.svg", "drawing_"s + kT1 + ".svg", "text/xml", 23},
      {"/long.svg", "long.svg", "long_"s + kT1 + ".svg", "image/svg+xml", longPreamble.size() + 6},
      {"/long-untyped.svg", "long-untyped.png", "long-untyped_"s + kT1 + ".png", "image/png",
       longPreamble.size() + 6},
  };
  for (const auto& c : cases) {
    // The stamp in the stored name comes from the clock, so it is set again for each case to make
    // the name predictable.
    platform.clock = 1734183456123456700;
    Answer a = fetch(server.url(c.path));
    // Stops at the first failed download, because the file size check below needs a stored file.
    ASSERT_TRUE(a.ok) << c.path << ": " << a.body;
    EXPECT_EQ(a.body, expected(c.name, c.stored, c.mime, c.size)) << c.path;
    EXPECT_EQ(fs::file_size(images() / c.stored), c.size);
  }
  EXPECT_EQ(readFile(images() / ("photo_"s + kT1 + ".png")), kPng);
}

// An HTTP error status counts as a failed attempt like any other, even one such as 404 that is
// unlikely to change.
TEST_F(RemoteImage, NotFoundIsTriedThreeTimes) {
  HttpTestServer server([](const std::string&, int) {
    return HttpTestServer::response("404 Not Found", "Content-Type: text/html\r\n", "<h1>no</h1>");
  });
  Answer a = fetch(server.url("/missing.png"));
  EXPECT_EQ(a.body, "下载图片失败: The requested URL returned error: 404");
  EXPECT_EQ(server.requests("/missing.png"), 3);
  // The folder itself is missing, so it is not created before a download has got an answer it can
  // use.
  EXPECT_FALSE(fs::exists(images()));
}

TEST_F(RemoteImage, AFailedAttemptIsRetried) {
  // The second argument tells how many requests came before, so only the first one gets the 503
  // and the retry succeeds.
  HttpTestServer server([](const std::string&, int earlier) {
    if (earlier == 0) return HttpTestServer::response("503 Service Unavailable", "", "busy");
    return ok("Content-Type: image/png\r\n", kPng);
  });
  Answer a = fetch(server.url("/flaky.png"));
  EXPECT_EQ(a.body, expected("flaky.png", "flaky_"s + kT1 + ".png", "image/png", kPng.size()));
  EXPECT_EQ(server.requests("/flaky.png"), 2);
}

// The stored name comes from /old, the address the caller gave, not from a.gif where the redirect
// ended; the extension is then added for the type. One request per path shows that following a
// redirect is not a new attempt.
TEST_F(RemoteImage, FollowsRedirectsAndNamesByTheAddressGiven) {
  HttpTestServer server([](const std::string& path, int) -> std::string {
    if (path == "/old")
      return HttpTestServer::response("302 Found", "Location: /new/a.gif\r\n", "");
    return ok("Content-Type: image/gif; x=1\r\n", kGif);
  });
  Answer a = fetch(server.url("/old"));
  EXPECT_EQ(a.body, expected("old.gif", "old_"s + kT1 + ".gif", "image/gif", kGif.size()));
  EXPECT_EQ(server.requests("/old"), 1);
  EXPECT_EQ(server.requests("/new/a.gif"), 1);
}

// Every kind of Location leads where a browser would go; the body tells which
// path answered in the end.
TEST(RemoteImageDownload, RedirectsResolveLikeABrowserTenAtMost) {
  HttpTestServer server([](const test::ReceivedRequest& r) -> std::string {
    auto redirect = [](const std::string& status, const std::string& to) {
      return HttpTestServer::response(status, "Location: " + to + "\r\n", "moved");
    };
    const std::string& path = r.path;
    const std::string self = "127.0.0.1:" + r.header("Host").substr(10);
    if (path == "/a/x/up") return redirect("301 Moved Permanently", "../b/c.png");
    // The fragment is not part of a request, so the server sees only /a/x/sibling.png?v=1.
    if (path == "/a/x/same") return redirect("302 Found", "sibling.png?v=1#part");
    if (path == "/a/x/query") return redirect("303 See Other", "?v=2");
    if (path == "/net") return redirect("307 Temporary Redirect", "//" + self + "/n.png");
    // An upper-case scheme is accepted in a redirect, although an address given to the command in
    // that form is refused.
    if (path == "/abs") return redirect("308 Permanent Redirect", "HTTP://" + self + "/f.png");
    if (path == "/spaced") return redirect("302 Found", "/图 a.png");
    if (path.starts_with("/hop/")) {  // /hop/<left>: redirects <left> more times
      // "/hop/" has 5 characters. The new Location is just a number, which replaces the last
      // segment: /hop/10 leads to /hop/9.
      const int left = std::stoi(path.substr(5));
      if (left > 0) return redirect("302 Found", std::to_string(left - 1));
    }
    if (path == "/not-modified") return redirect("304 Not Modified", "/elsewhere");
    return ok("", path);
  });
  // The server answers with the path it was asked for, so the downloaded bytes show where the
  // chain ended. In /spaced the raw UTF-8 character and the space arrive percent-encoded.
  struct Case {
    std::string start;
    std::string reached;
  } cases[] = {
      {"/a/x/up", "/a/b/c.png"},
      {"/a/x/same", "/a/x/sibling.png?v=1"},
      {"/a/x/query", "/a/x/query?v=2"},
      {"/net", "/n.png"},
      {"/abs", "/f.png"},
      {"/spaced", "/%E5%9B%BE%20a.png"},
      {"/hop/10", "/hop/0"},
      {"/not-modified", ""},  // not a redirect, and an answer without a body
  };
  for (const auto& c : cases) {
    auto result = downloadImage(server.url(c.start), kQuick);
    ASSERT_TRUE(result) << c.start << ": " << result.error();
    EXPECT_EQ(result->bytes, c.reached) << c.start;
  }

  // Ten redirects lead from /hop/11 to /hop/1, and the one it answers with would be the eleventh.
  // Going over the maximum is a failed attempt, so the whole chain is tried three times.
  auto tooMany = downloadImage(server.url("/hop/11"), kQuick);
  ASSERT_FALSE(tooMany);
  EXPECT_EQ(tooMany.error(), "下载图片失败: Maximum (10) redirects followed");
  EXPECT_EQ(server.requests("/hop/11"), 3);
  // Three attempts of eleven hops, one chain of ten before: the last hop of
  // the eleven is never asked for.
  EXPECT_EQ(server.requests("/hop/1"), 4);
  // This one request belongs to the chain from /hop/10, which just fits within the maximum.
  EXPECT_EQ(server.requests("/hop/0"), 1);
  EXPECT_EQ(server.requests("/elsewhere"), 0);
}

// Once a good status and headers have arrived, a failure is final. 1000 bytes are announced and 20
// sent, so the message speaks of 980 remaining.
TEST_F(RemoteImage, ABodyCutShortIsNotRetried) {
  HttpTestServer server([](const std::string&, int) {
    return "HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nContent-Length: 1000\r\n\r\n" + kPng;
  });
  Answer a = fetch(server.url("/cut.png"));
  EXPECT_EQ(a.body, "读取图片失败: transfer closed with " + std::to_string(1000 - kPng.size()) +
                        " bytes remaining to read");
  EXPECT_EQ(server.requests("/cut.png"), 1);
  EXPECT_TRUE(listDir(images()).empty());
}

// The scheme is matched exactly as written: capitals, a single slash, other schemes and bare paths
// are refused with one common message, before any file or server is touched.
TEST_F(RemoteImage, RefusesOtherAddresses) {
  for (const char* src : {"HTTPS://example.com/a.png", "ftp://example.com/a.png",
                          "data:image/png;base64,AAAA", "http:/", "file:/", "", "/tmp/a.png"}) {
    Answer a = fetch(src);
    EXPECT_FALSE(a.ok);
    EXPECT_EQ(a.body, "不支持的图片地址") << src;
  }
}

TEST(RemoteImageDownload, ConnectionFailuresAndForeignRedirects) {
  int port = 0;
  {
    // This server exists only to obtain a port that was free a moment ago; leaving the block
    // closes it.
    HttpTestServer closed([](const std::string&, int) { return std::string(); });
    port = std::stoi(closed.url("").substr(17));
  }  // nothing listens on the port any more
  auto refused = downloadImage("http://127.0.0.1:" + std::to_string(port) + "/a.png", kQuick);
  ASSERT_FALSE(refused);
  EXPECT_TRUE(refused.error().starts_with("下载图片失败: Failed to connect to 127.0.0.1 port"))
      << refused.error();

  // A redirect may lead only to another web address, never to a local file.
  HttpTestServer server([](const std::string&, int) {
    return HttpTestServer::response("302 Found", "Location: file:///etc/hostname\r\n", "");
  });
  auto local = downloadImage(server.url("/sneaky.png"), kQuick);
  ASSERT_FALSE(local);
  EXPECT_TRUE(local.error().starts_with("下载图片失败: ")) << local.error();
  // The message has to name the refused scheme; otherwise some unrelated failure could pass as
  // this one.
  EXPECT_NE(local.error().find("file"), std::string::npos) << local.error();
  EXPECT_EQ(server.requests("/sneaky.png"), 3);
}

TEST(RemoteImageDownload, AServerThatNeverAnswersIsGivenUpAfterThreeAttempts) {
  // Reads the request and then stays silent with the connection open, so that nothing but the
  // client's idle limit can end the attempt.
  RawTestServer silent([](TestConnection& connection) {
    connection.readRequest();
    connection.waitForClose();
  });
  auto result = downloadImage(silent.url("/a.png"), kQuick);
  ASSERT_FALSE(result);
  EXPECT_TRUE(result.error().starts_with("下载图片失败: Operation too slow")) << result.error();
  // Each attempt opens its own connection. With an idle limit of one second, the test takes about
  // three seconds.
  EXPECT_EQ(silent.connections(), 3);
}

// The same silence as above, but after the headers and 20 of 5000 bytes. The error now has the
// prefix for reading, and there is no second connection.
TEST(RemoteImageDownload, ABodyThatStopsComingIsNotRetried) {
  RawTestServer stalling([](TestConnection& connection) {
    connection.readRequest();
    connection.send("HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nContent-Length: 5000\r\n\r\n" +
                    kPng);
    connection.waitForClose();
  });
  auto result = downloadImage(stalling.url("/a.png"), kQuick);
  ASSERT_FALSE(result);
  EXPECT_TRUE(result.error().starts_with("读取图片失败: Operation too slow")) << result.error();
  EXPECT_EQ(stalling.connections(), 1);
}

TEST(RemoteImageDownload, ASlowLineTakingLongerThanTheIdleLimitStillDelivers) {
  // Each piece comes well within the idle limit; the whole takes several times it.
  const std::string picture = kPng + std::string(4000, '\x42');
  // The handler holds the picture by reference, which works because the picture is declared first
  // and so outlives the server and its threads.
  RawTestServer trickling([&](TestConnection& connection) {
    connection.readRequest();
    connection.send("HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nContent-Length: " +
                    std::to_string(picture.size()) + "\r\n\r\n");
    // 4020 bytes in pieces of 400 make ten full pieces and a last one of 20, for which substr
    // stops at the end. Eleven pauses of 300 ms add up to 3.3 s against an idle limit of 1 s, so a
    // limit on the total time would fail here.
    for (std::size_t at = 0; at < picture.size(); at += 400) {
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      // A failed send means that the client has gone, so the handler ends early instead of
      // sleeping through the remaining pieces.
      if (!connection.send(std::string_view(picture).substr(at, 400))) return;
    }
    connection.waitForClose();
  });
  auto result = downloadImage(trickling.url("/slow.png"), kQuick);
  ASSERT_TRUE(result) << result.error();
  EXPECT_EQ(result->bytes, picture);
  EXPECT_EQ(trickling.connections(), 1);
}

// The query and the fragment are cut off before the last slash is looked for; otherwise b.png#x/y
// would give y. A path that ends in a slash has no name and gets image.png. Percent escapes stay
// as they are, and an address without a path yields its host.
TEST(RemoteImageDownload, NameFromTheAddress) {
  struct Case {
    const char* url;
    const char* name;
  } cases[] = {
      {"https://h/img/photo.jpg?size=large", "photo.jpg"},
      {"https://h/a/b.png#x/y", "b.png"},
      {"https://h/a?x=/y.png", "a"},
      {"https://h/dir/", "image.png"},
      {"https://h/dir/?q", "image.png"},
      {"https://h/%E5%9B%BE%20a.png", "%E5%9B%BE%20a.png"},
      {"https://h", "h"},
  };
  for (const auto& c : cases) EXPECT_EQ(downloadNameFromUrl(c.url), c.name) << c.url;
}

}  // namespace
}  // namespace kp
