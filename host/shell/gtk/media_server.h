// A loopback HTTP server that lets the page's <img>, <video> and fetch read the
// staged media files. WebKit's media player cannot read custom schemes, so this
// is how videos play and seek. Only files inside the three media directories are
// served, and only under a per-launch secret first path segment.
#pragma once

#include <libsoup/soup.h>

#include <string>

#include "platform.h"

namespace kp::shell::gtk {

class MediaServer {
 public:
  // Serves the media directories of `platform`, which must outlive the server.
  explicit MediaServer(Platform& platform);
  ~MediaServer();
  MediaServer(const MediaServer&) = delete;
  MediaServer& operator=(const MediaServer&) = delete;

  // Starts listening on 127.0.0.1 at a free port. Returns false with `error` set.
  bool start(std::string& error);
  // "http://127.0.0.1:<port>/<token>", without a trailing slash.
  const std::string& base() const { return base_; }

 private:
  static void handle(SoupServer*, SoupServerMessage* msg, const char* path, GHashTable*,
                     gpointer self);
  void serve(SoupServerMessage* msg, const char* path);

  Platform& platform_;
  SoupServer* server_ = nullptr;
  std::string token_;
  std::string base_;
};

}  // namespace kp::shell::gtk
