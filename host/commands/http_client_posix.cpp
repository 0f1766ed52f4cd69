// The HTTP exchange on Linux, with libcurl: one request, no redirects,
// certificates verified against the system's roots.
#include <curl/curl.h>

#include <cstdlib>
#include <memory>
#include <mutex>

#include "http_backend.h"

namespace kp {
namespace {

using Clock = std::chrono::steady_clock;

void initCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct CurlDeleter {
  void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
struct SlistDeleter {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

// What the callbacks of one exchange share.
struct Exchange {
  const HttpRequest* request = nullptr;
  const HttpReceiver* receiver = nullptr;
  HttpHead head;
  bool headDone = false;
  bool skipped = false;  // the receiver wanted no body: the transfer ended on purpose
  bool stopped = false;  // the receiver's body function said no
  bool idle = false;
  std::optional<std::string> readFailure;  // of the request body's reader
  // The idle clock runs from the moment the connection stands.
  bool connected = false;
  Clock::time_point lastMove{};
  curl_off_t seenDown = 0, seenUp = 0;

  void moved() { lastMove = Clock::now(); }

  // Header lines: each status line starts a head; an interim (1xx) head is
  // dropped when its empty line comes, the final one goes to the receiver.
  bool onHeaderLine(std::string_view line) {
    moved();
    if (headDone) return true;  // trailers after a chunked body
    if (line.starts_with("HTTP/")) {
      head = HttpHead{};
      const auto space = line.find(' ');
      if (space != std::string_view::npos)
        head.status = std::atoi(std::string(line.substr(space + 1, 3)).c_str());
      return true;
    }
    if (line == "\r\n" || line == "\n") {
      if (head.status >= 100 && head.status < 200) return true;
      headDone = true;
      if (receiver->head(head) == HeadDecision::SkipBody) {
        skipped = true;
        return false;
      }
      return true;
    }
    addHeaderLine(head, line);
    return true;
  }
};

size_t onHeader(char* data, size_t size, size_t count, void* user) {
  auto* exchange = static_cast<Exchange*>(user);
  return exchange->onHeaderLine(std::string_view(data, size * count)) ? size * count : 0;
}

size_t onBody(char* data, size_t size, size_t count, void* user) {
  auto* exchange = static_cast<Exchange*>(user);
  exchange->moved();
  if (!exchange->headDone) return size * count;  // cannot happen without a head
  if (!exchange->receiver->body(std::string_view(data, size * count))) {
    exchange->stopped = true;
    return 0;  // ends the transfer
  }
  return size * count;
}

size_t onRead(char* buffer, size_t size, size_t count, void* user) {
  auto* exchange = static_cast<Exchange*>(user);
  auto read = exchange->request->body->read(std::span<char>(buffer, size * count));
  if (!read) {
    exchange->readFailure = read.error();
    return CURL_READFUNC_ABORT;
  }
  return *read;
}

int onPrerequest(void* user, char*, char*, int, int) {
  auto* exchange = static_cast<Exchange*>(user);
  exchange->connected = true;
  exchange->moved();
  return CURL_PREREQFUNC_OK;
}

// Called about once a second while nothing moves, more often otherwise: ends
// the transfer once no byte went up or down for the idle limit.
int onProgress(void* user, curl_off_t, curl_off_t down, curl_off_t, curl_off_t up) {
  auto* exchange = static_cast<Exchange*>(user);
  if (!exchange->connected) return 0;
  if (down != exchange->seenDown || up != exchange->seenUp) {
    exchange->seenDown = down;
    exchange->seenUp = up;
    exchange->moved();
    return 0;
  }
  if (Clock::now() - exchange->lastMove < exchange->request->limits.idle) return 0;
  exchange->idle = true;
  return 1;  // aborts the transfer
}

}  // namespace

BackendResult exchangeWithBackend(const HttpRequest& request, const HttpReceiver& receiver) {
  initCurlOnce();
  std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
  if (!curl) return BackendFailure{{HttpFailureKind::NoAnswer, "cannot start the HTTP client"}};
  CURL* h = curl.get();
  Exchange exchange;
  exchange.request = &request;
  exchange.receiver = &receiver;
  const std::string url = request.address.text();

  std::unique_ptr<curl_slist, SlistDeleter> headers;
  for (const auto& header : request.headers) {
    const std::string line = header.name + ": " + header.value;
    headers.reset(curl_slist_append(headers.release(), line.c_str()));
  }
  // No "Expect: 100-continue" round trip before a body.
  headers.reset(curl_slist_append(headers.release(), "Expect:"));

  char errorText[CURL_ERROR_SIZE] = {};
  curl_easy_setopt(h, CURLOPT_URL, url.c_str());
  curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errorText);
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);  // safe on worker threads
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(h, CURLOPT_USERAGENT, "KestrelPad");
  curl_easy_setopt(h, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);  // a proxy's answer is not ours
  curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());
  curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(request.limits.connect.count()));
  curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, onHeader);
  curl_easy_setopt(h, CURLOPT_HEADERDATA, &exchange);
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, onBody);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &exchange);
  curl_easy_setopt(h, CURLOPT_PREREQFUNCTION, onPrerequest);
  curl_easy_setopt(h, CURLOPT_PREREQDATA, &exchange);
  curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, onProgress);
  curl_easy_setopt(h, CURLOPT_XFERINFODATA, &exchange);
  if (request.body) {
    curl_easy_setopt(h, CURLOPT_POST, 1L);
    curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body->length));
    curl_easy_setopt(h, CURLOPT_READFUNCTION, onRead);
    curl_easy_setopt(h, CURLOPT_READDATA, &exchange);
  }
  if (request.method == "HEAD") curl_easy_setopt(h, CURLOPT_NOBODY, 1L);
  if (request.method != "GET" && request.method != "POST" && request.method != "HEAD")
    curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, request.method.c_str());

  const CURLcode code = curl_easy_perform(h);
  if (code == CURLE_OK || exchange.skipped) return std::move(exchange.head);
  const HttpFailureKind kind = exchange.stopped    ? HttpFailureKind::Stopped
                               : exchange.headDone ? HttpFailureKind::BodyLost
                                                   : HttpFailureKind::NoAnswer;
  std::string cause = exchange.readFailure ? *exchange.readFailure
                      : errorText[0]       ? std::string(errorText)
                                           : std::string(curl_easy_strerror(code));
  return BackendFailure{{kind, std::move(cause)}, exchange.idle};
}

}  // namespace kp
