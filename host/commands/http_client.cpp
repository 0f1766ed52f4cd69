/*
 * Runs one HTTP exchange through the system's backend and judges whether the body arrived whole.
 * The request's headers are checked first; the receiver is then wrapped so that the announced
 * length and the bytes delivered are noted on their way past. Once the backend returns, those two
 * numbers tell a complete answer from one cut short and supply the words for the failure.
 */
#include "http_client.h"

#include <charconv>

#include "http_backend.h"
#include "names.h"

namespace kp {
namespace {

std::string_view trim(std::string_view text) {
  constexpr std::string_view kSpace = " \t\r\n";
  const auto first = text.find_first_not_of(kSpace);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kSpace) - first + 1);
}

// A header with a line break (or NUL) would end the header early and start
// one of the text's choosing: a token or a name from the page never does that.
bool safeHeader(const HttpHeader& header) {
  // The explicit length keeps the NUL in the set; built from the bare literal, the view would end
  // before it.
  constexpr std::string_view kBreaks("\r\n\0", 3);
  return header.name.find_first_of(kBreaks) == std::string::npos &&
         header.value.find_first_of(kBreaks) == std::string::npos && !header.name.empty() &&
         header.name.find(':') == std::string::npos;
}

// The body length the answer announced, when its body is sent as that many
// bytes (not chunked, and an answer that has a body at all).
std::optional<std::uint64_t> announcedLength(const HttpRequest& request, const HttpHead& head) {
  if (request.method == "HEAD" || head.status == 204 || head.status == 304) return std::nullopt;
  if (head.header("Transfer-Encoding")) return std::nullopt;
  const auto text = head.header("Content-Length");
  if (!text) return std::nullopt;
  std::uint64_t length = 0;
  const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), length);
  // The number must fill the whole value and fit 64 bits. "12, 12", "-1" or an overflow counts as
  // no announced length, so the body then goes unchecked.
  if (error != std::errc() || end != text->data() + text->size()) return std::nullopt;
  return length;
}

std::string remainingText(std::uint64_t remaining) {
  return "transfer closed with " + std::to_string(remaining) + " bytes remaining to read";
}

}  // namespace

// The view points into this head's own strings, so it must not outlive the head or a change to its
// headers.
std::optional<std::string_view> HttpHead::header(std::string_view name) const {
  const std::string wanted = asciiLower(name);
  std::optional<std::string_view> found;
  for (const auto& h : headers)
    if (asciiLower(h.name) == wanted) found = h.value;
  return found;
}

void addHeaderLine(HttpHead& head, std::string_view line) {
  const auto colon = line.find(':');
  if (colon == std::string_view::npos) return;
  const std::string_view name = trim(line.substr(0, colon));
  // A status line whose reason text holds a colon gets past the check above and is dropped here.
  if (name.empty() || name.starts_with("HTTP/")) return;
  head.headers.push_back({std::string(name), std::string(trim(line.substr(colon + 1)))});
}

std::string idleFailureText(std::chrono::milliseconds idle) {
  // Whole seconds read as seconds: 10000 gives "10 seconds", 1500 gives "1500 milliseconds".
  const auto ms = idle.count();
  const std::string span = ms % 1000 == 0 ? std::to_string(ms / 1000) + " seconds"
                                          : std::to_string(ms) + " milliseconds";
  return "Operation too slow: no data moved for " + span;
}

HttpResult sendHttpRequest(const HttpRequest& request, const HttpReceiver& receiver) {
  for (const auto& header : request.headers)
    if (!safeHeader(header))
      return HttpFailure{HttpFailureKind::NoAnswer, "invalid header: " + header.name};

  // Counts what the body brought, to tell a whole body from one cut short.
  std::optional<std::uint64_t> expected;
  std::uint64_t received = 0;
  bool readingBody = false;
  // Both functions capture this call's locals by reference, so they are valid only until it
  // returns.
  const HttpReceiver counting{[&](const HttpHead& head) {
                                const HeadDecision decision = receiver.head(head);
                                readingBody = decision == HeadDecision::ReadBody;
                                if (readingBody) expected = announcedLength(request, head);
                                return decision;
                              },
                              [&](std::string_view piece) {
                                received += piece.size();
                                return receiver.body(piece);
                              }};

  BackendResult result = exchangeWithBackend(request, counting);
  if (auto* head = std::get_if<HttpHead>(&result)) {
    // A backend's success still becomes BodyLost when bytes are lacking: 1000 announced and 400
    // received leaves 600. A skipped body is exempt, and the comparison keeps the unsigned
    // subtraction from wrapping.
    if (readingBody && expected && received < *expected)
      return HttpFailure{HttpFailureKind::BodyLost, remainingText(*expected - received)};
    return std::move(*head);
  }
  auto& failed = std::get<BackendFailure>(result);
  HttpFailure failure = std::move(failed.failure);
  // Idleness takes precedence over the missing byte count. Only the cause is reworded, the kind
  // stays as the backend set it, and a Stopped failure that was not idle keeps its own cause.
  if (failed.idle) {
    failure.cause = idleFailureText(request.limits.idle);
  } else if (failure.kind == HttpFailureKind::BodyLost && expected && received < *expected) {
    failure.cause = remainingText(*expected - received);
  }
  return failure;
}

}  // namespace kp
