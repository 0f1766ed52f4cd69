#include "bridge.h"


#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <string>
#include <utility>

#include "app_origin.h"
#include "assets.h"
#include "caller_check.h"
#include "gtk_shell.h"
#include "staging_body.h"

namespace kp::shell::gtk {
namespace {

constexpr int kWorkerThreads = 16;
// Commands that wait on remote servers run on workers of their own: however
// many hang, the pool above stays free for every other command. Downloads past
// this many wait in line.
constexpr int kNetworkThreads = 8;

struct RequestRef {
  WebKitURISchemeRequest* request;
  explicit RequestRef(WebKitURISchemeRequest* r)
      : request(WEBKIT_URI_SCHEME_REQUEST(g_object_ref(r))) {}
  ~RequestRef() { g_object_unref(request); }
  RequestRef(const RequestRef&) = delete;
  RequestRef& operator=(const RequestRef&) = delete;
};

// Answers a request with a status, a content type and a body. GTK thread.
void respond(WebKitURISchemeRequest* request, int status, const char* type, std::string body) {
  auto* owned = new std::string(std::move(body));
  const gsize size = owned->size();
  GBytes* bytes = g_bytes_new_with_free_func(
      owned->data(), size, [](gpointer p) { delete static_cast<std::string*>(p); }, owned);
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  g_bytes_unref(bytes);
  WebKitURISchemeResponse* response =
      webkit_uri_scheme_response_new(stream, static_cast<gint64>(size));
  g_object_unref(stream);
  webkit_uri_scheme_response_set_status(response, static_cast<guint>(status), nullptr);
  webkit_uri_scheme_response_set_content_type(response, type);
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_replace(headers, "Content-Type", type);
  soup_message_headers_replace(headers, "Content-Length", std::to_string(size).c_str());
  soup_message_headers_replace(headers, "Cache-Control", "no-store");
  webkit_uri_scheme_response_set_http_headers(response, headers);
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
}

void serveAsset(WebKitURISchemeRequest* request, const std::string& path) {
  auto asset = unpackAsset(path);
  if (!asset) {
    respond(request, 500, "text/plain; charset=utf-8", asset.error());
  } else if (!*asset) {
    respond(request, 404, "text/plain; charset=utf-8", "not found");
  } else {
    respond(request, 200, (*asset)->mime, std::move((*asset)->bytes));
  }
}

std::optional<std::string_view> header(SoupMessageHeaders* headers, const char* name) {
  const char* value = headers ? soup_message_headers_get_one(headers, name) : nullptr;
  if (!value) return std::nullopt;
  return std::string_view(value);
}

// Only the app's own top frame may call (see checkBridgeCaller).
bool isTrustedCaller(WebKitURISchemeRequest* request, const std::string& token) {
  const char* method = webkit_uri_scheme_request_get_http_method(request);
  SoupMessageHeaders* headers = webkit_uri_scheme_request_get_http_headers(request);
  const std::string tokenHeader(kTokenHeader);
  return bool(checkBridgeCaller({method ? method : "", header(headers, tokenHeader.c_str()),
                                 header(headers, "Origin"), header(headers, "Referer"),
                                 header(headers, "Sec-Fetch-Mode")},
                                token));
}

// True when the body is a file's raw bytes rather than JSON arguments.
bool isBodyBytes(WebKitURISchemeRequest* request) {
  auto type = header(webkit_uri_scheme_request_get_http_headers(request), "Content-Type");
  return type && type->substr(0, type->find(';')) == kBodyBytesType;
}

// The JSON arguments sent beside a raw body, percent-decoded; "" when there
// are none (the command then names what is missing), nullopt when the header
// is not valid percent-encoding.
std::optional<std::string> bodyBytesArgs(WebKitURISchemeRequest* request) {
  const std::string name(kArgsHeader);
  auto value = header(webkit_uri_scheme_request_get_http_headers(request), name.c_str());
  if (!value) return std::string();
  gchar* decoded = g_uri_unescape_string(std::string(*value).c_str(), nullptr);
  if (!decoded) return std::nullopt;
  std::string args(decoded);
  g_free(decoded);
  return args;
}

// The request's body stream, taken on the GTK thread like every other part of
// the request; null when there is no body.
GInputStream* takeBody(WebKitURISchemeRequest* request) {
  return webkit_uri_scheme_request_get_http_body(request);
}

// Reads a body stream to its end and releases it. Any thread.
std::string readBody(GInputStream* stream) {
  std::string body;
  if (!stream) return body;
  char buffer[64 * 1024];
  for (;;) {
    gssize n = g_input_stream_read(stream, buffer, sizeof buffer, nullptr, nullptr);
    if (n <= 0) break;
    body.append(buffer, static_cast<std::size_t>(n));
  }
  g_object_unref(stream);
  return body;
}

// A body stream read piece by piece on a worker; releases the stream.
class StreamBody final : public BodySource {
 public:
  explicit StreamBody(GInputStream* stream) : stream_(stream) {}
  ~StreamBody() override {
    if (stream_) g_object_unref(stream_);
  }
  StreamBody(const StreamBody&) = delete;
  StreamBody& operator=(const StreamBody&) = delete;

  Outcome<std::size_t> read(std::span<char> buffer) override {
    if (!stream_) return std::size_t{0};
    GError* error = nullptr;
    gsize got = 0;
    // Fills the buffer unless the body ends first: fewer, larger writes.
    if (!g_input_stream_read_all(stream_, buffer.data(), buffer.size(), &got, nullptr, &error)) {
      std::string text = error ? error->message : "the request body could not be read";
      g_clear_error(&error);
      return Failure{std::move(text)};
    }
    return static_cast<std::size_t>(got);
  }

 private:
  GInputStream* stream_;
};

struct CommandJob {
  std::unique_ptr<RequestRef> request;
  GInputStream* body = nullptr;  // owned until read
  std::string name;
  // Set when the body is a file's raw bytes: the other arguments as JSON text.
  std::optional<std::string> bodyArgs;
  GtkShell* shell;
  Answer answer{false, ""};
};

// Worker thread: read the arguments, run the command, then answer on the GTK thread.
void runCommand(gpointer data, gpointer) {
  auto* job = static_cast<CommandJob*>(data);
  if (job->bodyArgs) {
    StreamBody body(std::exchange(job->body, nullptr));
    job->answer = stageBody(job->name, *job->bodyArgs, body, job->shell->platform());
  } else {
    std::string body = readBody(std::exchange(job->body, nullptr));
    job->answer = job->shell->dispatcher().dispatch(job->name, body, job->shell->platform());
  }
  g_idle_add_full(
      G_PRIORITY_DEFAULT,
      +[](gpointer p) -> gboolean {
        std::unique_ptr<CommandJob> done(static_cast<CommandJob*>(p));
        if (done->answer.ok)
          respond(done->request->request, 200, "application/json; charset=utf-8",
                  std::move(done->answer.body));
        else
          respond(done->request->request, 500, "text/plain; charset=utf-8",
                  std::move(done->answer.body));
        return G_SOURCE_REMOVE;
      },
      job, nullptr);
}

GThreadPool* commandPool() {
  static GThreadPool* pool = g_thread_pool_new(runCommand, nullptr, kWorkerThreads, FALSE, nullptr);
  return pool;
}

GThreadPool* networkPool() {
  static GThreadPool* pool = g_thread_pool_new(runCommand, nullptr, kNetworkThreads, FALSE, nullptr);
  return pool;
}

void runShellOperation(WebKitURISchemeRequest* request, GtkShell& shell, const std::string& op) {
  // Shell operations carry small bodies; reading them here is quick.
  nlohmann::json args = nlohmann::json::parse(readBody(takeBody(request)), nullptr, false);
  if (!args.is_object()) args = nlohmann::json::object();
  if (op == "ready") {
    shell.pageReady();
  } else if (op == "theme") {
    auto theme = args.value("theme", std::string());
    if (theme != "dark" && theme != "light") {
      respond(request, 400, "text/plain; charset=utf-8", "theme must be \"dark\" or \"light\"");
      return;
    }
    shell.setTheme(theme);
  } else if (op == "fullscreen") {
    auto on = args.find("on");
    if (on == args.end() || !on->is_boolean()) {
      respond(request, 400, "text/plain; charset=utf-8", "fullscreen needs a boolean `on`");
      return;
    }
    shell.setFullscreen(on->get<bool>());
  } else if (op == "close-ready") {
    respond(request, 200, "application/json; charset=utf-8", "null");
    shell.closeReady();
    return;
  } else if (op == "reload" && shell.automation()) {
    // Tests that seed the page's database start the page anew this way.
    respond(request, 200, "application/json; charset=utf-8", "null");
    shell.reloadPage();
    return;
  } else {
    respond(request, 404, "text/plain; charset=utf-8", "Shell operation " + op + " not found");
    return;
  }
  respond(request, 200, "application/json; charset=utf-8", "null");
}

void onRequest(WebKitURISchemeRequest* request, gpointer data) {
  auto& shell = *static_cast<GtkShell*>(data);
  const char* uri = webkit_uri_scheme_request_get_uri(request);
  // Only kestrelpad://localhost/… exists.
  if (!uri || !isAppAddress(uri)) {
    respond(request, 404, "text/plain; charset=utf-8", "not found");
    return;
  }
  std::string path = webkit_uri_scheme_request_get_path(request);
  if (path.rfind("/ipc/", 0) == 0 || path.rfind("/shell/", 0) == 0) {
    if (!isTrustedCaller(request, shell.token())) {
      respond(request, 403, "text/plain; charset=utf-8", "forbidden");
      return;
    }
    if (path.rfind("/shell/", 0) == 0) {
      runShellOperation(request, shell, path.substr(7));
      return;
    }
    std::optional<std::string> bodyArgs;
    if (isBodyBytes(request)) {
      bodyArgs = bodyBytesArgs(request);
      if (!bodyArgs) {
        respond(request, 400, "text/plain; charset=utf-8",
                "invalid " + std::string(kArgsHeader) + " header");
        return;
      }
    }
    gchar* name = g_uri_unescape_string(path.c_str() + 5, nullptr);
    auto job = std::make_unique<CommandJob>();
    job->bodyArgs = std::move(bodyArgs);
    job->request = std::make_unique<RequestRef>(request);
    job->body = takeBody(request);
    job->name = name ? name : "";
    job->shell = &shell;
    g_free(name);
    GThreadPool* pool =
        shell.dispatcher().waitsOnNetwork(job->name) ? networkPool() : commandPool();
    g_thread_pool_push(pool, job.release(), nullptr);
    return;
  }
  if (g_strcmp0(webkit_uri_scheme_request_get_http_method(request), "GET") != 0 &&
      webkit_uri_scheme_request_get_http_method(request) != nullptr) {
    respond(request, 405, "text/plain; charset=utf-8", "method not allowed");
    return;
  }
  serveAsset(request, path);
}

}  // namespace

void registerBridge(WebKitWebContext* context, GtkShell& shell) {
  webkit_web_context_register_uri_scheme(context, std::string(kAppScheme).c_str(), onRequest,
                                         &shell, nullptr);
}

}  // namespace kp::shell::gtk
