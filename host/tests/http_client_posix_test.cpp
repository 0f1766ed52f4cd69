// What the libcurl backend does where Wine's WinHTTP cannot be checked: an
// interim 100 head never reaches the receiver (Wine's WinHTTP refuses such an
// answer), and a chunked body cut short is lost, not complete (Wine's WinHTTP
// takes the closed connection for the end).
#include <gtest/gtest.h>

#include "http_client.h"
#include "raw_test_server.h"

namespace kp {
namespace {

using test::RawTestServer;
using test::TestConnection;

TEST(HttpClientPosix, InterimHeadsAndChunkedBodiesCutShort) {
  RawTestServer server([](TestConnection& connection) {
    const std::string request = connection.readRequest();
    if (request.starts_with("GET /continue ")) {
      connection.send(
          "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\nContent-Length: 5\r\n"
          "Connection: close\r\n\r\nafter");
      connection.waitForClose();
    } else {
      connection.send("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\na\r\n0123456789\r\n");
    }
  });
  struct Case {
    std::string path;
    bool whole;
    std::string body;
  } cases[] = {{"/continue", true, "after"}, {"/cut-chunked", false, "0123456789"}};
  for (const auto& c : cases) {
    HttpRequest request;
    request.address = *parseWebAddress(server.url(c.path));
    request.limits = {std::chrono::seconds(5), std::chrono::seconds(1)};
    std::vector<int> heads;
    std::string body;
    HttpResult result = sendHttpRequest(request, {[&](const HttpHead& head) {
                                                    heads.push_back(head.status);
                                                    return HeadDecision::ReadBody;
                                                  },
                                                  [&](std::string_view piece) {
                                                    body.append(piece);
                                                    return true;
                                                  }});
    EXPECT_EQ(heads, std::vector<int>{200}) << c.path;
    EXPECT_EQ(body, c.body) << c.path;
    if (c.whole) {
      EXPECT_TRUE(std::holds_alternative<HttpHead>(result)) << c.path;
    } else {
      ASSERT_TRUE(std::holds_alternative<HttpFailure>(result)) << c.path;
      EXPECT_EQ(std::get<HttpFailure>(result).kind, HttpFailureKind::BodyLost);
    }
  }
}

}  // namespace
}  // namespace kp
