/*
 * Puts a libsoup server in front of the Service. An early handler runs once the headers are in and
 * hangs a BodyIntake with a size limit on the message; chunks then collect there. The main handler
 * takes the intake back, builds a Request whose views point into it, and turns the Response into
 * headers and a body. Preflights and stored files are answered on paths of their own. The Service
 * must outlive the server, which holds only a reference to it.
 */
#include "http_server.h"

#include <libsoup/soup.h>

#include <algorithm>
#include <cstdio>

#include "body_buffer.h"

namespace kpmw {

namespace {

constexpr const char* kBodyKey = "kpmw-body";

template <class T>
struct GUnref {
  void operator()(T* p) const { g_object_unref(p); }
};
struct BytesUnref {
  void operator()(GBytes* b) const { g_bytes_unref(b); }
};
struct MultipartFree {
  void operator()(SoupMultipart* m) const { soup_multipart_free(m); }
};
using BytesPtr = std::unique_ptr<GBytes, BytesUnref>;

// A request body gathered chunk by chunk instead of by libsoup, so that a large upload
// lives in memory once (libsoup would keep its chunks and a joined copy).
struct BodyIntake {
  gint64 started_us = g_get_monotonic_time();  // when the request headers were in
  BodyBuffer data;
  size_t limit = 0;
  bool collect = true;  // false: the body is read and dropped
  // Lets handle() tell an oversized body from an empty one, since the data is gone in both cases.
  bool too_large = false;
};

void on_chunk(SoupServerMessage*, GBytes* chunk, gpointer user_data) {
  auto* intake = static_cast<BodyIntake*>(user_data);
  if (!intake->collect) return;
  gsize size = 0;
  const char* data = static_cast<const char*>(g_bytes_get_data(chunk, &size));
  // Checked before the copy; for a body of unannounced length this is the only limit. Going over
  // it frees what was gathered at once, and the remaining chunks are read and ignored. A body of
  // exactly limit bytes still passes.
  if (intake->data.size() + size > intake->limit) {
    intake->too_large = true;
    intake->collect = false;
    intake->data.release();
    return;
  }
  intake->data.append(data, size);
}

// The scheme matches in any letter case and spaces around the token are dropped: "Bearer  abc "
// gives "abc". Another scheme, or the scheme alone, gives nothing.
std::optional<std::string> bearer_token(SoupMessageHeaders* headers) {
  const char* value = soup_message_headers_get_one(headers, "Authorization");
  if (!value) return std::nullopt;
  std::string_view text(value);
  constexpr std::string_view kScheme = "bearer ";
  if (text.size() <= kScheme.size() ||
      g_ascii_strncasecmp(text.data(), kScheme.data(), kScheme.size()) != 0) {
    return std::nullopt;
  }
  text.remove_prefix(kScheme.size());
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return std::string(text);
}

// Parses multipart form data; nothing when the body is not that.
std::optional<std::vector<FormPart>> form_parts(SoupMultipart* multipart) {
  std::vector<FormPart> parts;
  int count = soup_multipart_get_length(multipart);
  for (int i = 0; i < count; ++i) {
    SoupMessageHeaders* headers = nullptr;
    GBytes* body = nullptr;
    if (!soup_multipart_get_part(multipart, i, &headers, &body)) continue;
    char* disposition = nullptr;
    GHashTable* params = nullptr;
    if (!soup_message_headers_get_content_disposition(headers, &disposition, &params)) continue;
    FormPart part;
    // Any other disposition leaves the name empty, so the part is dropped below.
    if (g_ascii_strcasecmp(disposition, "form-data") == 0) {
      if (auto* name = static_cast<const char*>(g_hash_table_lookup(params, "name"))) {
        part.name = name;
      }
      if (auto* file = static_cast<const char*>(g_hash_table_lookup(params, "filename"))) {
        part.file_name = file;
      }
    }
    g_free(disposition);
    g_hash_table_destroy(params);
    if (part.name.empty()) continue;
    gsize size = 0;
    const char* data = static_cast<const char*>(g_bytes_get_data(body, &size));
    // A view into bytes the multipart object holds, so that object must outlive the returned
    // parts.
    part.data = std::string_view(data ? data : "", size);
    parts.push_back(std::move(part));
  }
  return parts;
}

// Times are in microseconds: a body that took 2500 of them is logged as 2.5 ms.
void log_request(const char* method, const char* path, unsigned status, goffset size,
                 gint64 started_us, gint64 body_in_us) {
  const gint64 now = g_get_monotonic_time();
  std::fprintf(stderr, "%s %s -> %u (%lld bytes; body %.1f ms, handled %.1f ms)\n", method, path,
               status, static_cast<long long>(size), (body_in_us - started_us) / 1000.0,
               (now - body_in_us) / 1000.0);
}

}  // namespace

// The libsoup callbacks hold a raw pointer to this object, so it must stay at one address while
// the server exists. The server is the last member and therefore destroyed first.
struct HttpServer::Impl {
  Service& service;
  HttpSettings settings;
  std::unique_ptr<SoupServer, GUnref<SoupServer>> server;

  // Scheme, host and port must match a listed entry as text; a request without an Origin header is
  // not allowed.
  bool origin_allowed(const char* origin) const {
    return origin && std::find(settings.allowed_origins.begin(), settings.allowed_origins.end(),
                               origin) != settings.allowed_origins.end();
  }

  // Called once the request headers are in, before the body is read.
  void start_body(SoupServerMessage* msg) {
    SoupMessageHeaders* headers = soup_server_message_get_request_headers(msg);
    const char* method = soup_server_message_get_method(msg);
    const char* path = g_uri_get_path(soup_server_message_get_uri(msg));
    const bool upload = Service::is_upload(method, path);
    const size_t limit = upload ? settings.max_upload_bytes : settings.max_json_bytes;
    const bool known_length =
        soup_message_headers_get_encoding(headers) == SOUP_ENCODING_CONTENT_LENGTH;
    // Without Content-Length, as with chunked transfer, nothing is reserved and on_chunk() alone
    // enforces the limit.
    const goffset length = known_length ? soup_message_headers_get_content_length(headers) : 0;

    auto* intake = new BodyIntake;
    intake->limit = limit;
    // The order matters: memory is reserved only after the announced length has passed the limit
    // and, for an upload, the token has led to an account. Otherwise a few header bytes could
    // claim up to the whole upload limit.
    if (known_length && static_cast<guint64>(length) > limit) {
      intake->collect = false;
      intake->too_large = true;
    } else if (upload && !service.account_for(bearer_token(headers))) {
      // Nobody to store it for: read the body without keeping it.
      intake->collect = false;
    } else if (known_length) {
      intake->data.reserve(static_cast<size_t>(length));
    }
    // Must be set, with the signal connected, before the first chunk is read; hence the early
    // handler.
    soup_message_body_set_accumulate(soup_server_message_get_request_body(msg), FALSE);
    g_signal_connect(msg, "got-chunk", G_CALLBACK(on_chunk), intake);
    // The message owns the intake until handle() steals it. If the client goes away before that,
    // the message's end deletes it.
    g_object_set_data_full(G_OBJECT(msg), kBodyKey, intake,
                           [](gpointer p) { delete static_cast<BodyIntake*>(p); });
  }

  // Vary is sent for unlisted origins too, so that a cache does not give an answer without the
  // allow header to a page from a listed origin.
  void apply_cors(SoupServerMessage* msg, const char* origin) {
    SoupMessageHeaders* out = soup_server_message_get_response_headers(msg);
    soup_message_headers_append(out, "Vary", "Origin");
    if (origin_allowed(origin)) {
      soup_message_headers_replace(out, "Access-Control-Allow-Origin", origin);
    }
  }

  // Without Access-Control-Request-Method this is a plain OPTIONS request and gets the list of
  // methods. A real preflight gets 403 for an unlisted origin, or else the permitted methods and
  // headers, which a browser may remember for 600 seconds. The allow-origin header itself comes
  // from apply_cors(), which has to run first.
  bool answer_preflight(SoupServerMessage* msg, const char* origin) {
    SoupMessageHeaders* in = soup_server_message_get_request_headers(msg);
    SoupMessageHeaders* out = soup_server_message_get_response_headers(msg);
    if (!soup_message_headers_get_one(in, "Access-Control-Request-Method")) {
      soup_message_headers_replace(out, "Allow", "GET, POST, OPTIONS");
      soup_server_message_set_status(msg, SOUP_STATUS_NO_CONTENT, nullptr);
      return true;
    }
    if (!origin_allowed(origin)) {
      soup_server_message_set_status(msg, SOUP_STATUS_FORBIDDEN, nullptr);
      return false;
    }
    soup_message_headers_replace(out, "Access-Control-Allow-Methods", "GET, POST, OPTIONS");
    soup_message_headers_replace(out, "Access-Control-Allow-Headers",
                                 "Authorization, Content-Type");
    soup_message_headers_replace(out, "Access-Control-Max-Age", "600");
    soup_server_message_set_status(msg, SOUP_STATUS_NO_CONTENT, nullptr);
    return true;
  }

  void send_file(SoupServerMessage* msg, const FileAnswer& file) {
    GError* error = nullptr;
    GMappedFile* mapped = g_mapped_file_new(file.path.c_str(), FALSE, &error);
    if (!mapped) {
      std::fprintf(stderr, "error: cannot read a stored file: %s\n", error->message);
      g_error_free(error);
      soup_server_message_set_status(msg, SOUP_STATUS_NOT_FOUND, nullptr);
      return;
    }
    // The mapping is handed to libsoup as it is; nothing is copied into memory, and
    // libsoup answers Range requests from it.
    BytesPtr bytes(g_mapped_file_get_bytes(mapped));
    // The GBytes holds its own reference to the mapping, so this one can go.
    g_mapped_file_unref(mapped);
    SoupMessageHeaders* out = soup_server_message_get_response_headers(msg);
    soup_message_headers_set_content_type(out, file.content_type.c_str(), nullptr);
    // The table has no free functions: it borrows the name from file, which outlives it.
    GHashTable* params = g_hash_table_new(g_str_hash, g_str_equal);
    g_hash_table_insert(params, const_cast<char*>("filename"),
                        const_cast<char*>(file.download_name.c_str()));
    soup_message_headers_set_content_disposition(out, file.show_inline ? "inline" : "attachment",
                                                 params);
    g_hash_table_destroy(params);
    // Holds the browser to the declared type, so an upload is not taken for HTML by its content.
    soup_message_headers_replace(out, "X-Content-Type-Options", "nosniff");
    // Opened on its own, a stored file runs no script and loads nothing.
    soup_message_headers_replace(out, "Content-Security-Policy", "default-src 'none'; sandbox");
    // A year in seconds. FileStore gives each write a new name, so the content behind a name does
    // not change.
    soup_message_headers_replace(out, "Cache-Control", "public, max-age=31536000, immutable");
    // The response body takes its own reference, which keeps the mapping alive until the answer is
    // sent.
    soup_message_body_append_bytes(soup_server_message_get_response_body(msg), bytes.get());
    soup_server_message_set_status(msg, SOUP_STATUS_OK, nullptr);
  }

  void handle(SoupServerMessage* msg) {
    SoupMessageHeaders* in = soup_server_message_get_request_headers(msg);
    const char* method = soup_server_message_get_method(msg);
    const char* path = g_uri_get_path(soup_server_message_get_uri(msg));
    const char* origin = soup_message_headers_get_one(in, "Origin");
    apply_cors(msg, origin);

    // Splits the log's two durations: receiving the body before this point, handling after it.
    const gint64 body_in_us = g_get_monotonic_time();
    gint64 started_us = body_in_us;
    if (g_strcmp0(method, "OPTIONS") == 0) {
      answer_preflight(msg, origin);
      log_request(method, path, soup_server_message_get_status(msg), 0, started_us, body_in_us);
      return;
    }

    Request request;
    request.method = method;
    request.path = path;
    request.bearer = bearer_token(in);

    // The body: gathered by start_body, or nothing for a method without one.
    BytesPtr body;
    if (auto* intake = static_cast<BodyIntake*>(g_object_steal_data(G_OBJECT(msg), kBodyKey))) {
      request.body_too_large = intake->too_large;
      started_us = intake->started_us;
      const char* data = intake->data.data();
      const size_t size = intake->data.size();
      // The GBytes now owns the intake and its buffer; dropping the last reference deletes both.
      body.reset(g_bytes_new_with_free_func(
          data, size, [](gpointer p) { delete static_cast<BodyIntake*>(p); }, intake));
    } else {
      body.reset(g_bytes_new_static("", 0));
    }
    gsize body_size = 0;
    const char* body_data = static_cast<const char*>(g_bytes_get_data(body.get(), &body_size));
    request.body = std::string_view(body_data ? body_data : "", body_size);

    // Has to live until service.handle() returns, because request.form points into its parts.
    std::unique_ptr<SoupMultipart, MultipartFree> multipart;
    // The type comes back without its parameters, so the boundary does not disturb the comparison.
    const char* content_type = soup_message_headers_get_content_type(in, nullptr);
    if (!request.body_too_large && content_type &&
        g_ascii_strcasecmp(content_type, "multipart/form-data") == 0) {
      // Parts refer to slices of the body; nothing is copied.
      multipart.reset(soup_multipart_new_from_message(in, body.get()));
      if (multipart) request.form = form_parts(multipart.get());
    }

    Response response = service.handle(request);
    if (response.file) {
      send_file(msg, *response.file);
    } else {
      SoupMessageHeaders* out = soup_server_message_get_response_headers(msg);
      soup_message_headers_replace(out, "X-Content-Type-Options", "nosniff");
      // A prefix test, so "text/html; charset=utf-8" matches as well. The policy permits images
      // and media from this host and inline styles, but no script.
      if (response.content_type.rfind("text/html", 0) == 0) {
        soup_message_headers_replace(out, "Content-Security-Policy",
                                     "default-src 'none'; img-src 'self'; media-src 'self'; "
                                     "style-src 'unsafe-inline'");
      }
      soup_message_headers_replace(out, "Cache-Control", "no-store");
      // Copied, because response ends with this function while libsoup sends the body later.
      soup_server_message_set_response(msg, response.content_type.c_str(), SOUP_MEMORY_COPY,
                                       response.body.data(), response.body.size());
      soup_server_message_set_status(msg, response.status, nullptr);
    }
    log_request(method, path, soup_server_message_get_status(msg),
                soup_server_message_get_response_body(msg)->length, started_us, body_in_us);
  }
};

HttpServer::HttpServer(std::unique_ptr<Impl> impl, int port)
    : impl_(std::move(impl)), port_(port) {}

// Stops listening and closes connections while the Impl that the handlers point to still exists.
HttpServer::~HttpServer() {
  if (impl_ && impl_->server) soup_server_disconnect(impl_->server.get());
}

kp::Outcome<std::unique_ptr<HttpServer>> HttpServer::start(Service& service,
                                                           HttpSettings settings) {
  auto impl = std::make_unique<Impl>(Impl{service, std::move(settings), nullptr});
  impl->server.reset(soup_server_new("server-header", "kestrelpad-middleware", nullptr));

  soup_server_add_early_handler(
      impl->server.get(), nullptr,
      [](SoupServer*, SoupServerMessage* msg, const char*, GHashTable*, gpointer self) {
        static_cast<Impl*>(self)->start_body(msg);
      },
      impl.get(), nullptr);
  soup_server_add_handler(
      impl->server.get(), nullptr,
      [](SoupServer*, SoupServerMessage* msg, const char*, GHashTable*, gpointer self) {
        static_cast<Impl*>(self)->handle(msg);
      },
      impl.get(), nullptr);

  // Only a literal address is accepted; a host name such as "localhost" is not resolved.
  GInetAddress* address = g_inet_address_new_from_string(impl->settings.host.c_str());
  if (!address) return kp::Failure{"not an IP address: " + impl->settings.host};
  GSocketAddress* socket_address =
      g_inet_socket_address_new(address, static_cast<guint16>(impl->settings.port));
  g_object_unref(address);
  GError* error = nullptr;
  gboolean listening =
      soup_server_listen(impl->server.get(), socket_address, SoupServerListenOptions(0), &error);
  g_object_unref(socket_address);
  if (!listening) {
    std::string why = error->message;
    g_error_free(error);
    return kp::fail("Failed to listen: ", why);
  }

  int port = 0;
  // Asks the server for the port it really bound, which differs from the setting when that is 0.
  GSList* uris = soup_server_get_uris(impl->server.get());
  if (uris) port = g_uri_get_port(static_cast<GUri*>(uris->data));
  g_slist_free_full(uris, reinterpret_cast<GDestroyNotify>(g_uri_unref));
  // Moving the unique_ptr leaves the Impl where it is, so the pointers given to the handlers stay
  // valid. The private constructor rules out make_unique.
  return std::unique_ptr<HttpServer>(new HttpServer(std::move(impl), port));
}

}  // namespace kpmw
