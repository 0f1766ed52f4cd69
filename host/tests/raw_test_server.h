// A TCP server on 127.0.0.1 that hands each accepted connection to a function
// of the test, on a thread of its own: for servers that misbehave over time
// (accept and never answer, send a body a few bytes at a time). It counts the
// connections it accepted. On destruction every handler still waiting for its
// peer is released and joined.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "http_test_socket.h"

namespace kp::test {

// One accepted connection, closed when it goes.
class TestConnection {
 public:
  TestConnection(Socket socket, const std::atomic<bool>& stopping)
      : socket_(socket), stopping_(stopping) {
    // Waits are short so that a stopping server is noticed.
    setReceiveTimeout(socket_, std::chrono::milliseconds(100));
  }
  ~TestConnection() { closeSocket(socket_); }
  TestConnection(const TestConnection&) = delete;
  TestConnection& operator=(const TestConnection&) = delete;

  // Appends what arrives to `into`: false when the peer closed or failed, or
  // the server is stopping.
  bool receive(std::string& into) {
    char buffer[16384];
    for (;;) {
      const long n = receiveSome(socket_, buffer, sizeof buffer);
      if (n > 0) {
        into.append(buffer, static_cast<std::size_t>(n));
        return true;
      }
      if (n == 0 || !lastReceiveTimedOut() || stopping_) return false;
    }
  }

  // Reads until the request's headers are complete or the peer is gone;
  // answers what arrived (the headers and whatever followed them).
  std::string readRequest() {
    std::string request;
    while (request.find("\r\n\r\n") == std::string::npos)
      if (!receive(request)) break;
    return request;
  }

  // Waits until the peer closes the connection (or the server stops).
  void waitForClose() {
    std::string ignored;
    while (receive(ignored)) ignored.clear();
  }

  bool send(std::string_view bytes) {
    while (!bytes.empty()) {
      const long n = sendSome(socket_, bytes.data(), bytes.size());
      if (n <= 0) return false;
      bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
  }

  // No more bytes from this side: the peer reads the end of the stream.
  void finishSending() { shutdownSending(socket_); }

 private:
  Socket socket_;
  const std::atomic<bool>& stopping_;
};

class RawTestServer {
 public:
  using Handler = std::function<void(TestConnection& connection)>;

  explicit RawTestServer(Handler handler) : handler_(std::move(handler)) {
    listener_ = listenOnLoopback(port_);
    acceptor_ = std::thread([this] { acceptLoop(); });
  }

  ~RawTestServer() {
    stopping_ = true;
    knockOnLoopback(port_);
    acceptor_.join();
    for (auto& thread : handlers_) thread.join();
    closeSocket(listener_);
  }

  RawTestServer(const RawTestServer&) = delete;
  RawTestServer& operator=(const RawTestServer&) = delete;

  std::string url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }

  int connections() {
    std::lock_guard lock(mutex_);
    return connections_;
  }

 private:
  void acceptLoop() {
    for (;;) {
      const Socket client = acceptClient(listener_);
      if (client == kNoSocket) return;
      if (stopping_) {
        closeSocket(client);
        return;
      }
      std::lock_guard lock(mutex_);
      ++connections_;
      handlers_.emplace_back([this, client] {
        TestConnection connection(client, stopping_);
        handler_(connection);
      });
    }
  }

  Handler handler_;
  Socket listener_ = kNoSocket;
  int port_ = 0;
  std::atomic<bool> stopping_ = false;
  std::thread acceptor_;
  std::mutex mutex_;
  int connections_ = 0;
  std::vector<std::thread> handlers_;
};

}  // namespace kp::test
