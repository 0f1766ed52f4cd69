// HTTP(S) download of one picture with libcurl.
#include <curl/curl.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <thread>

#include "names.h"
#include "remote_image.h"

namespace kp {
namespace {

void initCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct CurlDeleter {
  void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
using CurlHandle = std::unique_ptr<CURL, CurlDeleter>;

std::string_view trim(std::string_view text) {
  constexpr std::string_view kSpace = " \t\r\n";
  const auto first = text.find_first_not_of(kSpace);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kSpace) - first + 1);
}

// What the header callback learns about the response being received. Each
// redirect starts a new response, so the state resets at every status line.
struct ResponseState {
  long status = 0;
  bool hasLocation = false;
  std::optional<std::string> contentType;
  // The final response's headers are complete: from here on only the body is read.
  bool readingBody = false;
  const BodySink* sink = nullptr;
  bool bodyDelivered = false;

  void onHeaderLine(std::string_view line) {
    if (line.starts_with("HTTP/")) {
      *this = ResponseState{.sink = sink, .bodyDelivered = bodyDelivered};
      const auto space = line.find(' ');
      if (space != std::string_view::npos)
        status = std::atol(std::string(line.substr(space + 1, 3)).c_str());
      return;
    }
    const std::string_view bare = trim(line);
    if (bare.empty()) {
      const bool interim = status >= 100 && status < 200;
      const bool redirect = status >= 300 && status < 400 && hasLocation;
      if (!interim && !redirect && status < 400) readingBody = true;
      return;
    }
    const auto colon = bare.find(':');
    if (colon == std::string_view::npos) return;
    const std::string key = asciiLower(trim(bare.substr(0, colon)));
    const std::string_view value = trim(bare.substr(colon + 1));
    if (key == "content-type") {
      contentType = std::string(trim(value.substr(0, value.find(';'))));
    } else if (key == "location") {
      hasLocation = true;
    }
  }
};

size_t onHeader(char* data, size_t size, size_t count, void* user) {
  static_cast<ResponseState*>(user)->onHeaderLine(std::string_view(data, size * count));
  return size * count;
}

size_t onBody(char* data, size_t size, size_t count, void* user) {
  auto* state = static_cast<ResponseState*>(user);
  state->bodyDelivered = true;
  const std::string_view mime = state->contentType ? *state->contentType : "image/png";
  if (!(*state->sink)(std::string_view(data, size * count), mime)) return 0;  // ends the transfer
  return size * count;
}

enum class AttemptEnd { Received, Retry, BodyLost };

struct Attempt {
  AttemptEnd end;
  std::string cause;
  std::string mime;
};

Attempt attemptDownload(const std::string& url, const BodySink& sink,
                        const DownloadLimits& limits) {
  CurlHandle curl(curl_easy_init());
  if (!curl) return {AttemptEnd::Retry, "failed to initialise the HTTP client", {}};
  char errorText[CURL_ERROR_SIZE] = {};
  ResponseState state;
  state.sink = &sink;
  CURL* h = curl.get();
  curl_easy_setopt(h, CURLOPT_URL, url.c_str());
  curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errorText);
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);  // safe on worker threads
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(h, CURLOPT_MAXREDIRS, 10L);
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(h, CURLOPT_FAILONERROR, 1L);  // a status of 400 or more is a failure
  curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(limits.connect.count()));
  // "Slower than one byte a second for the idle time" is: nothing arrived.
  curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME,
                   static_cast<long>(std::max<long long>(1, limits.idle.count() / 1000)));
  curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, onHeader);
  curl_easy_setopt(h, CURLOPT_HEADERDATA, &state);
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, onBody);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &state);

  const CURLcode code = curl_easy_perform(h);
  if (code == CURLE_OK) return {AttemptEnd::Received, {}, state.contentType.value_or("image/png")};
  std::string cause = errorText[0] ? std::string(errorText) : std::string(curl_easy_strerror(code));
  // Once the sink has taken bytes, another attempt would hand it the body twice.
  const bool bodyLost =
      (state.readingBody || state.bodyDelivered) && code != CURLE_HTTP_RETURNED_ERROR;
  return {bodyLost ? AttemptEnd::BodyLost : AttemptEnd::Retry, std::move(cause), {}};
}

}  // namespace

DownloadLimits defaultDownloadLimits() {
  DownloadLimits limits;
  if (const char* idle = std::getenv("KESTRELPAD_TEST_DOWNLOAD_IDLE_SECONDS")) {
    const long seconds = std::strtol(idle, nullptr, 10);
    if (seconds >= 1) limits.idle = std::chrono::seconds(seconds);
  }
  return limits;
}

Outcome<DownloadedBody> downloadImage(const std::string& url, const DownloadLimits& limits) {
  std::string bytes;
  bool outOfMemory = false;
  auto mime = downloadImageTo(
      url,
      [&](std::string_view piece, std::string_view) {
        try {
          bytes.append(piece);
        } catch (const std::bad_alloc&) {
          outOfMemory = true;
          return false;
        }
        return true;
      },
      limits);
  if (outOfMemory) return fail("读取图片失败: ", "out of memory");
  if (!mime) return Failure{mime.error()};
  return DownloadedBody{std::move(bytes), std::move(*mime)};
}

Outcome<std::string> downloadImageTo(const std::string& url, const BodySink& sink,
                                     const DownloadLimits& limits) {
  initCurlOnce();
  const auto waits = limits.retryWaits;
  std::string lastCause;
  for (std::size_t attempt = 0;; ++attempt) {
    Attempt result = attemptDownload(url, sink, limits);
    switch (result.end) {
      case AttemptEnd::Received:
        return std::move(result.mime);
      case AttemptEnd::BodyLost:
        return fail("读取图片失败: ", result.cause);
      case AttemptEnd::Retry:
        lastCause = std::move(result.cause);
        break;
    }
    if (attempt >= waits.size()) break;
    std::this_thread::sleep_for(waits[attempt]);
  }
  return fail("下载图片失败: ", lastCause);
}

std::string downloadNameFromUrl(std::string_view url) {
  const std::string_view path = url.substr(0, url.find_first_of("?#"));
  const auto slash = path.rfind('/');
  const std::string_view last = slash == std::string_view::npos ? path : path.substr(slash + 1);
  if (last.empty()) return "image.png";
  return std::string(last);
}

}  // namespace kp
