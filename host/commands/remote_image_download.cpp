// Downloading one picture: the rules on top of a single HTTP exchange (which
// answers count, following redirects, retrying, the content type), the same
// on every system.
#include <cstdlib>
#include <new>
#include <thread>

#include "http_client.h"
#include "remote_image.h"

namespace kp {
namespace {

constexpr std::string_view kDownloadFailed = "下载图片失败: ";
constexpr std::string_view kReadFailed = "读取图片失败: ";
constexpr int kMaxRedirects = 10;

std::string_view trim(std::string_view text) {
  constexpr std::string_view kSpace = " \t\r\n";
  const auto first = text.find_first_not_of(kSpace);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kSpace) - first + 1);
}

// A 3xx answer without a Location, like a 304, is not a redirect: its body goes to the sink and
// the attempt ends as Received.
bool isRedirect(const HttpHead& head) {
  return head.status >= 300 && head.status < 400 && head.status != 304 &&
         head.header("Location").has_value();
}

enum class AttemptEnd { Received, Retry, BodyLost };

struct Attempt {
  AttemptEnd end;
  // The content type when `end` is Received, otherwise the cause of the failure.
  std::string causeOrMime;
};

// One attempt: the address and the redirects it leads to, at most ten. Every
// failure before a body arrived may be retried; a body that broke off may not,
// since the sink has already taken part of it.
Attempt attemptDownload(const WebAddress& start, const BodySink& sink,
                        const DownloadLimits& limits) {
  WebAddress address = start;
  // `redirects` counts those already followed, so an attempt sends at most eleven requests: the
  // start address and ten more.
  for (int redirects = 0;; ++redirects) {
    HttpHead answered;
    std::string mime;
    const HttpReceiver receiver{[&](const HttpHead& head) {
                                  answered = head;
                                  // Skipping these bodies keeps error and redirect pages out of
                                  // the sink, which is also what makes a retry after them
                                  // possible.
                                  if (isRedirect(head) || head.status >= 400)
                                    return HeadDecision::SkipBody;
                                  const auto type = head.header("Content-Type");
                                  // "image/jpeg; q=1" gives "image/jpeg"; without a ";" find
                                  // returns npos and substr keeps the whole value.
                                  mime = type ? std::string(trim(type->substr(0, type->find(';'))))
                                              : "image/png";
                                  return HeadDecision::ReadBody;
                                },
                                [&](std::string_view piece) { return sink(piece, mime); }};
    HttpRequest request;
    request.address = address;
    request.limits = {limits.connect, limits.idle};
    HttpResult result = sendHttpRequest(request, receiver);

    if (auto* failure = std::get_if<HttpFailure>(&result)) {
      switch (failure->kind) {
        case HttpFailureKind::NoAnswer:
          return {AttemptEnd::Retry, std::move(failure->cause)};
        case HttpFailureKind::BodyLost:
          return {AttemptEnd::BodyLost, std::move(failure->cause)};
        // The sink returned false; ending as BodyLost keeps the caller from trying again.
        case HttpFailureKind::Stopped:
          return {AttemptEnd::BodyLost, "the download was stopped"};
      }
    }
    if (answered.status >= 400)
      return {AttemptEnd::Retry,
              "The requested URL returned error: " + std::to_string(answered.status)};
    if (!isRedirect(answered)) return {AttemptEnd::Received, std::move(mime)};
    if (redirects == kMaxRedirects)
      return {AttemptEnd::Retry,
              "Maximum (" + std::to_string(kMaxRedirects) + ") redirects followed"};
    // A relative Location is resolved against the address that just answered, not the first one.
    // The dereference holds because isRedirect has checked that the header is there.
    auto next = resolveLocation(address, *answered.header("Location"));
    if (!next) return {AttemptEnd::Retry, next.error()};
    address = std::move(*next);
  }
}

}  // namespace

DownloadLimits defaultDownloadLimits() {
  DownloadLimits limits;
  if (const char* idle = std::getenv("KESTRELPAD_TEST_DOWNLOAD_IDLE_SECONDS")) {
    const long seconds = std::strtol(idle, nullptr, 10);
    // strtol gives 0 for text that is not a number, so such a value leaves the default in place.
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
          // The flag tells this stop apart from other failures, since downloadImageTo reports only
          // that the download was stopped. It is therefore checked before `mime`.
          outOfMemory = true;
          return false;
        }
        return true;
      },
      limits);
  if (outOfMemory) return fail(kReadFailed, "out of memory");
  if (!mime) return Failure{mime.error()};
  return DownloadedBody{std::move(bytes), std::move(*mime)};
}

Outcome<std::string> downloadImageTo(const std::string& url, const BodySink& sink,
                                     const DownloadLimits& limits) {
  auto address = parseWebAddress(url);
  // An address that cannot be parsed fails at once, since waiting would not change it.
  if (!address) return fail(kDownloadFailed, address.error());
  const auto waits = limits.retryWaits;
  std::string lastCause;
  for (std::size_t attempt = 0;; ++attempt) {
    Attempt result = attemptDownload(*address, sink, limits);
    switch (result.end) {
      case AttemptEnd::Received:
        return std::move(result.causeOrMime);
      case AttemptEnd::BodyLost:
        return fail(kReadFailed, result.causeOrMime);
      case AttemptEnd::Retry:
        lastCause = std::move(result.causeOrMime);
        // Leaves only the switch; the loop goes on to the wait below.
        break;
    }
    // With the default waits of 500 and 1000 ms, attempts 0 and 1 are each followed by a wait, and
    // attempt 2 ends the loop. An empty list means a single attempt.
    if (attempt >= waits.size()) break;
    std::this_thread::sleep_for(waits[attempt]);
  }
  return fail(kDownloadFailed, lastCause);
}

std::string downloadNameFromUrl(std::string_view url) {
  const std::string_view path = url.substr(0, url.find_first_of("?#"));
  const auto slash = path.rfind('/');
  const std::string_view last = slash == std::string_view::npos ? path : path.substr(slash + 1);
  if (last.empty()) return "image.png";
  return std::string(last);
}

}  // namespace kp
