// The HTTP side: libsoup's SoupServer on the GLib main loop, CORS, request bodies,
// multipart forms and file downloads, handing each request to the Service.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "outcome.h"
#include "service.h"

namespace kpmw {

struct HttpSettings {
  std::string host = "127.0.0.1";
  int port = 8090;  // 0 picks a free port
  // Exact Origin values that may read answers from a browser page.
  std::vector<std::string> allowed_origins;
  size_t max_upload_bytes = size_t{1} << 30;
  size_t max_json_bytes = size_t{64} << 20;
};

class HttpServer {
 public:
  // Binds and starts serving on the thread-default main context.
  static kp::Outcome<std::unique_ptr<HttpServer>> start(Service& service, HttpSettings settings);
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  int port() const { return port_; }

  struct Impl;

 private:
  explicit HttpServer(std::unique_ptr<Impl> impl, int port);
  std::unique_ptr<Impl> impl_;
  int port_;
};

}  // namespace kpmw
