// A tiny HTTP/1.1 server on 127.0.0.1 for download and upload tests. It runs
// on its own thread, reads one request per connection (its body too, by its
// Content-Length), answers with the raw bytes a handler returns and then
// closes the connection, which also lets a test cut a body short. It counts
// the requests it received per path and keeps the last one.
#pragma once

#include <atomic>
#include <charconv>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include "raw_test_server.h"

namespace kp::test {

struct ReceivedRequest {
  std::string method;
  std::string path;
  std::string head;  // the request line and the headers, as they came
  std::string body;
  int earlier = 0;  // how many requests that path had before this one

  // The value of a header (the name as written by the test, in any case).
  std::string header(std::string_view name) const {
    std::size_t at = head.find("\r\n");
    while (at != std::string::npos && at + 2 < head.size()) {
      const std::size_t end = head.find("\r\n", at + 2);
      const std::string_view line(head.data() + at + 2,
                                  (end == std::string::npos ? head.size() : end) - at - 2);
      const auto colon = line.find(':');
      if (colon == name.size() && equalIgnoringCase(line.substr(0, colon), name)) {
        const auto value = line.substr(colon + 1);
        return std::string(value.substr(std::min(value.find_first_not_of(' '), value.size())));
      }
      at = end;
    }
    return {};
  }

 private:
  static bool equalIgnoringCase(std::string_view a, std::string_view b) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
      if (lower(a[i]) != lower(b[i])) return false;
    return true;
  }
};

class HttpTestServer {
 public:
  // Gets the request; returns the raw response bytes.
  using Handler = std::function<std::string(const ReceivedRequest& request)>;
  // Gets the request path and how many requests that path had before this one.
  using PathHandler = std::function<std::string(const std::string& path, int earlier)>;

  explicit HttpTestServer(Handler handler) : handler_(std::move(handler)) {
    listener_ = listenOnLoopback(port_);
    thread_ = std::thread([this] { serve(); });
  }
  explicit HttpTestServer(PathHandler handler)
      : HttpTestServer(Handler([handler = std::move(handler)](const ReceivedRequest& r) {
          return handler(r.path, r.earlier);
        })) {}

  ~HttpTestServer() {
    stopping_ = true;
    knockOnLoopback(port_);
    thread_.join();
    closeSocket(listener_);
  }

  HttpTestServer(const HttpTestServer&) = delete;
  HttpTestServer& operator=(const HttpTestServer&) = delete;

  std::string url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }

  int port() const { return port_; }

  int requests(const std::string& path) {
    std::lock_guard lock(mutex_);
    return counts_[path];
  }

  ReceivedRequest lastRequest() {
    std::lock_guard lock(mutex_);
    return last_;
  }

  // A complete response with the given status line, headers and body.
  static std::string response(const std::string& status, const std::string& headers,
                              const std::string& body) {
    return "HTTP/1.1 " + status + "\r\n" + headers +
           "Content-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" +
           body;
  }

 private:
  void serve() {
    for (;;) {
      const Socket client = acceptClient(listener_);
      if (client == kNoSocket) return;
      TestConnection connection(client, stopping_);
      if (stopping_) return;
      ReceivedRequest request;
      // A request that broke off before its end gets no answer and is not counted.
      if (!read(connection, request)) continue;
      {
        std::lock_guard lock(mutex_);
        request.earlier = counts_[request.path]++;
        last_ = request;
      }
      connection.send(handler_(request));
      connection.finishSending();
      // Drain until the client closes, so the close never turns into a reset
      // that could cut off what was just sent.
      connection.waitForClose();
    }
  }

  static bool read(TestConnection& connection, ReceivedRequest& request) {
    std::string bytes = connection.readRequest();
    const auto headEnd = bytes.find("\r\n\r\n");
    if (headEnd == std::string::npos) return false;
    request.head = bytes.substr(0, headEnd);
    request.body = bytes.substr(headEnd + 4);
    // "GET /path HTTP/1.1"
    const auto space = request.head.find(' ');
    request.method = request.head.substr(0, space);
    const auto start = space + 1;
    request.path = request.head.substr(start, request.head.find(' ', start) - start);
    std::size_t length = 0;
    const std::string text = request.header("Content-Length");
    std::from_chars(text.data(), text.data() + text.size(), length);
    while (request.body.size() < length)
      if (!connection.receive(request.body)) return false;
    return true;
  }

  Handler handler_;
  Socket listener_ = kNoSocket;
  int port_ = 0;
  std::atomic<bool> stopping_ = false;
  std::thread thread_;
  std::mutex mutex_;
  std::map<std::string, int> counts_;
  ReceivedRequest last_;
};

}  // namespace kp::test
