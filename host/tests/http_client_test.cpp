// One HTTP exchange through the system's backend (libcurl on Linux, WinHTTP
// on Windows) against servers on 127.0.0.1: both must behave the same.
#include "http_client.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>

#include "http_test_server.h"
#include "raw_test_server.h"

namespace kp {
namespace {

using test::HttpTestServer;
using test::RawTestServer;
using test::ReceivedRequest;
using test::TestConnection;
using namespace std::chrono_literals;

// One exchange as the test saw it: the final result beside what the two callbacks were given on
// the way, so that a failure after the head still leaves the head and the partial body to check.
struct Received {
  HttpResult result = HttpFailure{};
  std::optional<HttpHead> head;
  std::string body;
  int pieces = 0;

  // Null when the result holds a head. The pointer leads into `result`, so it must not outlive
  // this object.
  const HttpFailure* failure() const { return std::get_if<HttpFailure>(&result); }
};

// Sends `request` (the address given as text), keeping what came back; the
// body is read unless `skip`, and stopped after `stopAfter` bytes.
Received roundTrip(HttpRequest request, const std::string& url, bool skip = false,
                   std::size_t stopAfter = std::string::npos) {
  Received out;
  // Dereferenced unchecked, so the url has to be one that parses.
  request.address = *parseWebAddress(url);
  // An idle limit left at its default gets both limits replaced, so another limit set in the
  // request is lost unless idle is changed too. The 1 s idle limit keeps the silent-server cases
  // short, and their expected causes name it ("for 1 seconds").
  if (request.limits.idle == HttpLimits{}.idle) request.limits = {5s, 1s};
  out.result =
      sendHttpRequest(request, {[&](const HttpHead& head) {
                                  EXPECT_FALSE(out.head) << "a second head";
                                  out.head = head;
                                  return skip ? HeadDecision::SkipBody : HeadDecision::ReadBody;
                                },
                                [&](std::string_view piece) {
                                  EXPECT_TRUE(out.head) << "a body before the head";
                                  out.body.append(piece);
                                  ++out.pieces;
                                  // With stopAfter 1, a first piece of 4096 bytes gives 4096 < 1,
                                  // which is false and stops the transfer. The default npos is
                                  // never reached.
                                  return out.body.size() < stopAfter;
                                }});
  return out;
}

Received get(const std::string& url) { return roundTrip(HttpRequest{}, url); }

// Hands out `bytes` in pieces of at most `step`. It keeps a reference, so the string must outlive
// the reader, and the offset is shared, so copies of the reader go on from one position instead of
// starting over.
HttpBodyReader stringReader(const std::string& bytes, std::size_t step) {
  auto at = std::make_shared<std::size_t>(0);
  return [&bytes, at, step](std::span<char> buffer) -> Outcome<std::size_t> {
    // The smallest of the room, the rest and the step. For 200000 bytes in steps of 3000, and a
    // buffer at least that large, this gives 66 pieces of 3000, one of 2000, and then 0.
    const std::size_t n = std::min({buffer.size(), bytes.size() - *at, step});
    std::memcpy(buffer.data(), bytes.data() + *at, n);
    *at += n;
    return n;
  };
}

TEST(HttpClient, HeadersGoOutAndTheBodyIsStreamedUp) {
  HttpTestServer server([](const ReceivedRequest&) {
    // Two lines of one header: the lookup below, by a lower-case name, must give the later value.
    return HttpTestServer::response("201 Created", "X-Answer: yes\r\nX-Answer: twice\r\n", "made");
  });
  std::string payload;
  // 11 is odd, so the low byte of i * 11 runs through all 256 values before it repeats. The
  // payload therefore holds zero bytes, CR and LF, which handling it as text could change.
  for (int i = 0; i < 200000; ++i) payload.push_back(static_cast<char>(i * 11));
  HttpRequest request;
  request.method = "POST";
  request.headers = {{"Authorization", "Bearer secret"}, {"Content-Type", "application/x-test"}};
  request.body = HttpRequestBody{payload.size(), stringReader(payload, 3000)};
  Received r = roundTrip(request, server.url("/up?x=1"));

  // gtest evaluates the streamed message only when the check fails, so the null pointer of a
  // success is never followed. ASSERT ends the test here, since the lines below read the head.
  ASSERT_FALSE(r.failure()) << r.failure()->cause;
  EXPECT_EQ(r.head->status, 201);
  EXPECT_EQ(r.head->header("x-answer"), "twice");
  EXPECT_EQ(r.body, "made");
  const ReceivedRequest got = server.lastRequest();
  EXPECT_EQ(got.method, "POST");
  EXPECT_EQ(got.path, "/up?x=1");
  EXPECT_EQ(got.header("Authorization"), "Bearer secret");
  EXPECT_EQ(got.header("Content-Type"), "application/x-test");
  EXPECT_EQ(got.header("Content-Length"), std::to_string(payload.size()));
  // libcurl can add Expect: 100-continue to an upload by itself. This server sends no interim
  // answer, so a client waiting for one would be held up.
  EXPECT_TRUE(got.header("Expect").empty());
  EXPECT_TRUE(got.body == payload);
}

TEST(HttpClient, EveryStatusIsAnAnswerAndNoRedirectIsFollowed) {
  HttpTestServer server([](const ReceivedRequest& r) -> std::string {
    if (r.path == "/moved")
      return HttpTestServer::response("302 Found", "Location: /elsewhere\r\n", "see there");
    if (r.path == "/missing") return HttpTestServer::response("404 Not Found", "", "no");
    if (r.path == "/broken") return HttpTestServer::response("500 Internal Server Error", "", "");
    if (r.path == "/chunked")
      return "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n"
             "5\r\nhello\r\n6\r\n world\r\n0\r\n\r\n";
    // Neither a length nor chunks: the closed connection alone marks the end of this body, which
    // must count as complete.
    if (r.path == "/unsized") return "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\nto the end";
    return HttpTestServer::response("200 OK", "", "plain");
  });
  struct Case {
    std::string path;
    int status;
    std::string body;
  } cases[] = {
      {"/plain", 200, "plain"}, {"/moved", 302, "see there"},     {"/missing", 404, "no"},
      {"/broken", 500, ""},     {"/chunked", 200, "hello world"}, {"/unsized", 200, "to the end"},
  };
  for (const auto& c : cases) {
    Received r = get(server.url(c.path));
    ASSERT_FALSE(r.failure()) << c.path << ": " << r.failure()->cause;
    EXPECT_EQ(r.head->status, c.status) << c.path;
    EXPECT_EQ(r.body, c.body) << c.path;
  }
  // The 302 was handed over with its own body, and its target was never asked for.
  EXPECT_EQ(server.requests("/elsewhere"), 0);
  EXPECT_EQ(get(server.url("/moved")).head->header("Location"), "/elsewhere");
}

TEST(HttpClient, TheReceiverSkipsOrStopsTheBody) {
  // Larger than any one piece the clients hand over, yet small enough to sit
  // in the loopback socket's buffers, so that the server's thread is never
  // held by a client that left the body unread (Wine's WinHTTP keeps such a
  // socket open for a while). Each request gets a server of its own.
  const std::string big(100 << 10, 'b');
  auto serveBig = [&](const ReceivedRequest&) {
    return HttpTestServer::response("200 OK", "", big);
  };

  HttpTestServer skipping(serveBig);
  Received skipped = roundTrip(HttpRequest{}, skipping.url("/a"), /*skip=*/true);
  ASSERT_FALSE(skipped.failure()) << skipped.failure()->cause;
  EXPECT_EQ(skipped.head->status, 200);
  EXPECT_EQ(skipped.pieces, 0);

  HttpTestServer stopping(serveBig);
  Received stopped = roundTrip(HttpRequest{}, stopping.url("/a"), false, /*stopAfter=*/1);
  ASSERT_TRUE(stopped.failure());
  EXPECT_EQ(stopped.failure()->kind, HttpFailureKind::Stopped) << stopped.failure()->cause;
  // One piece, then nothing: once the callback has returned false it must not be called again.
  EXPECT_EQ(stopped.pieces, 1);
}

TEST(HttpClient, FailuresBeforeAndAfterTheHead) {
  RawTestServer server([](TestConnection& connection) {
    const std::string request = connection.readRequest();
    // The trailing space in the paths below keeps one path from matching a longer one with the
    // same start.
    auto is = [&](const char* path) { return request.find(path) != std::string::npos; };
    if (is("GET /cut ")) {
      connection.send("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n0123456789");
      return;  // closes the connection 90 bytes short
    }
    // The same bytes as /cut, but the connection stays open below, so the idle limit has to end
    // the wait.
    if (is("GET /stall ")) {
      connection.send("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n0123456789");
    } else if (is("GET /trickle ")) {
      connection.send("HTTP/1.1 200 OK\r\nContent-Length: 8\r\n\r\n");
      for (char c : std::string("abcdefgh")) {
        std::this_thread::sleep_for(400ms);  // 3.2 s in all, each byte within the 1 s limit
        if (!connection.send(std::string(1, c))) return;
      }
    } else if (is("GET /garbage ")) {
      connection.send("this is not http\r\n\r\n");
      return;
    }
    connection.waitForClose();  // "/silent" and the others: nothing more
  });
  int closedPort = 0;
  {
    // Borrows a port from a server that is gone by the end of the block: its destructor closes the
    // listener, so the later connection finds nobody there.
    HttpTestServer closed([](const std::string&, int) { return std::string(); });
    closedPort = closed.port();
  }  // nothing listens on the port any more

  struct Case {
    std::string url;
    std::optional<HttpFailureKind> kind;  // none: received whole
    std::string cause;                    // the start of it
    std::string body;
  } cases[] = {
      {server.url("/silent"), HttpFailureKind::NoAnswer,
       "Operation too slow: no data moved for 1 seconds", ""},
      {server.url("/stall"), HttpFailureKind::BodyLost,
       "Operation too slow: no data moved for 1 seconds", "0123456789"},
      {server.url("/cut"), HttpFailureKind::BodyLost,
       "transfer closed with 90 bytes remaining to read", "0123456789"},
      {server.url("/trickle"), std::nullopt, "", "abcdefgh"},
      {server.url("/garbage"), HttpFailureKind::NoAnswer, "", ""},
      {"http://127.0.0.1:" + std::to_string(closedPort) + "/a", HttpFailureKind::NoAnswer,
       "Failed to connect to 127.0.0.1 port " + std::to_string(closedPort), ""},
  };
  for (const auto& c : cases) {
    Received r = get(c.url);
    if (!c.kind) {
      EXPECT_FALSE(r.failure()) << c.url << ": " << r.failure()->cause;
    } else if (!r.failure()) {
      ADD_FAILURE() << c.url << " was received whole";
    } else {
      EXPECT_EQ(r.failure()->kind, *c.kind) << c.url << ": " << r.failure()->cause;
      EXPECT_TRUE(r.failure()->cause.starts_with(c.cause)) << c.url << ": " << r.failure()->cause;
      EXPECT_FALSE(r.failure()->cause.empty()) << c.url;
    }
    EXPECT_EQ(r.body, c.body) << c.url;
    // A head is due unless the kind is NoAnswer. An empty optional compares unequal to that value,
    // so /trickle, received whole, needs a head too.
    EXPECT_EQ(r.head.has_value(), c.kind != HttpFailureKind::NoAnswer) << c.url;
  }
}

TEST(HttpClient, NothingIsSentThatCouldNotBeSentWhole) {
  HttpTestServer server(
      [](const std::string&, int) { return HttpTestServer::response("200 OK", "", ""); });
  // Line breaks in a value or a name, a colon in a name, and an empty name: written out as they
  // are, they would add a header line or spoil their own.
  struct Case {
    HttpHeader header;
  } badHeaders[] = {{{"Authorization", "Bearer a\r\nX-Injected: 1"}},
                    {{"X-Test", "a\nb"}},
                    {{"X-Te\rst", "a"}},
                    {{"X-Test: b", "a"}},
                    {{"", "a"}}};
  for (const auto& c : badHeaders) {
    HttpRequest request;
    request.headers = {c.header};
    Received r = roundTrip(request, server.url("/a"));
    ASSERT_TRUE(r.failure()) << c.header.name;
    // The cause names the header but not its value, which for Authorization is a credential.
    EXPECT_EQ(r.failure()->cause, "invalid header: " + c.header.name);
  }

  // A body whose reader fails is not finished: the server gets no whole request.
  HttpRequest post;
  post.method = "POST";
  // Announces 100000 bytes and fails on the first read, so the declared length is never met.
  post.body = HttpRequestBody{100000, [](std::span<char>) -> Outcome<std::size_t> {
                                return Failure{"Input/output error"};
                              }};
  Received r = roundTrip(post, server.url("/a"));
  ASSERT_TRUE(r.failure());
  EXPECT_EQ(r.failure()->kind, HttpFailureKind::NoAnswer);
  EXPECT_EQ(r.failure()->cause, "Input/output error");
  // The server counts a request after reading it whole. The header cases above used the same path,
  // so zero covers them as well.
  EXPECT_EQ(server.requests("/a"), 0);
}

}  // namespace
}  // namespace kp
