/*
 * Serves media files to the page over HTTP on the loopback address. start() binds a port and
 * builds base_ from it and token_; requests then come through handle() to serve(), which sets the
 * shared headers, filters the method, has checkMediaRequest judge the path and answers with the
 * file. Files are mapped rather than read, so a long video is not first copied into memory. The
 * handler holds a plain pointer to this object, which must live until the destructor disconnects
 * the server.
 */
#include "media_server.h"

#include <gio/gio.h>

#include <memory>
#include <string>

#include "app_origin.h"
#include "media_request_check.h"
#include "random_token.h"

namespace kp::shell::gtk {

namespace {
struct GFreeDeleter {
  void operator()(void* p) const { g_free(p); }
};
using GString_ = std::unique_ptr<char, GFreeDeleter>;
}  // namespace

MediaServer::MediaServer(Platform& platform) : platform_(platform), token_(randomToken()) {}

MediaServer::~MediaServer() {
  // Null if start() was never called; a server left by a failed start() is released here too.
  if (server_) {
    soup_server_disconnect(server_);
    g_object_unref(server_);
  }
}

bool MediaServer::start(std::string& error) {
  server_ = soup_server_new("server-header", "KestrelPad", nullptr);
  soup_server_add_handler(server_, nullptr, &MediaServer::handle, this, nullptr);
  GError* err = nullptr;
  // Port 0 lets the system choose, so the real port is read back from the server's URIs below.
  if (!soup_server_listen_local(server_, 0, SOUP_SERVER_LISTEN_IPV4_ONLY, &err)) {
    error = err ? err->message : "cannot listen on 127.0.0.1";
    g_clear_error(&err);
    return false;
  }
  GSList* uris = soup_server_get_uris(server_);
  int port = uris ? g_uri_get_port(static_cast<GUri*>(uris->data)) : -1;
  g_slist_free_full(uris, reinterpret_cast<GDestroyNotify>(g_uri_unref));
  if (port <= 0) {
    error = "no port";
    return false;
  }
  base_ = "http://127.0.0.1:" + std::to_string(port) + "/" + token_;
  return true;
}

void MediaServer::handle(SoupServer*, SoupServerMessage* msg, const char* path, GHashTable*,
                         gpointer self) {
  static_cast<MediaServer*>(self)->serve(msg, path);
}

void MediaServer::serve(SoupServerMessage* msg, const char* rawPath) {
  SoupMessageHeaders* out = soup_server_message_get_response_headers(msg);
  // Set before the first return, so that refusals carry these headers too.
  soup_message_headers_replace(out, "Access-Control-Allow-Origin", std::string(kAppOrigin).c_str());
  soup_message_headers_replace(out, "Cache-Control", "no-store");
  const char* method = soup_server_message_get_method(msg);
  // A browser may ask with OPTIONS before a cross-origin request; it gets 204 and no body, before
  // the path is looked at.
  if (g_strcmp0(method, "OPTIONS") == 0) {
    soup_message_headers_replace(out, "Access-Control-Allow-Methods", "GET, HEAD");
    soup_message_headers_replace(out, "Access-Control-Allow-Headers", "Range");
    soup_server_message_set_status(msg, SOUP_STATUS_NO_CONTENT, nullptr);
    return;
  }
  if (g_strcmp0(method, "GET") != 0 && g_strcmp0(method, "HEAD") != 0) {
    soup_server_message_set_status(msg, SOUP_STATUS_METHOD_NOT_ALLOWED, nullptr);
    return;
  }
  // libsoup hands over the path as it arrived, still percent-encoded.
  const MediaFileCheck checked = checkMediaRequest(rawPath ? rawPath : "", token_, platform_);
  if (const auto* refusal = std::get_if<MediaRefusal>(&checked)) {
    soup_server_message_set_status(
        msg, *refusal == MediaRefusal::Malformed ? SOUP_STATUS_BAD_REQUEST : SOUP_STATUS_FORBIDDEN,
        nullptr);
    return;
  }
  const std::string file = std::get<std::filesystem::path>(checked).string();
  GError* err = nullptr;
  GMappedFile* mapped = g_mapped_file_new(file.c_str(), FALSE, &err);
  if (!mapped) {
    g_clear_error(&err);
    soup_server_message_set_status(msg, SOUP_STATUS_NOT_FOUND, nullptr);
    return;
  }
  // The bytes keep their own reference to the mapping, and the body later keeps one to the bytes,
  // so the local references can be dropped early.
  GBytes* bytes = g_mapped_file_get_bytes(mapped);
  g_mapped_file_unref(mapped);

  gboolean uncertain = FALSE;
  // Guessed from the file name alone, as no data is passed in.
  GString_ type(g_content_type_guess(file.c_str(), nullptr, 0, &uncertain));
  GString_ mime(type ? g_content_type_get_mime_type(type.get()) : nullptr);
  soup_message_headers_set_content_type(out, mime ? mime.get() : "application/octet-stream",
                                        nullptr);
  soup_message_headers_replace(out, "Accept-Ranges", "bytes");
  // The server answers Range requests itself (206 with the requested part)
  // because the whole body is set here.
  SoupMessageBody* body = soup_server_message_get_response_body(msg);
  soup_message_body_append_bytes(body, bytes);
  g_bytes_unref(bytes);
  soup_server_message_set_status(msg, SOUP_STATUS_OK, nullptr);
}

}  // namespace kp::shell::gtk
