// One HTTP exchange, the same on every system: a request (method, address,
// headers, optionally a body read piece by piece with a known length) goes
// out, the answer's head and then its body come back to a receiver that may
// stop it. Certificates are always verified; redirects are never followed
// here (the callers decide, by rules of their own that do not depend on the
// system). The libcurl backend serves Linux (http_client_posix.cpp), WinHTTP
// serves Windows (http_client_win32.cpp).
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "http_url.h"
#include "outcome.h"

namespace kp {

struct HttpHeader {
  std::string name;
  std::string value;
};

// An answer's status and headers.
struct HttpHead {
  int status = 0;
  std::vector<HttpHeader> headers;

  // The value of the last header of that name, in any case.
  std::optional<std::string_view> header(std::string_view name) const;
};

// Adds a header line of an answer ("Name: value", with or without its line
// end) to `head`, without the spaces around the name and the value. Lines
// without a colon (a status line, the empty line) add nothing.
void addHeaderLine(HttpHead& head, std::string_view line);

struct HttpLimits {
  // Setting up the connection (name lookup, TCP and TLS) may take this long.
  std::chrono::milliseconds connect{std::chrono::seconds(10)};
  // The exchange fails when no byte has moved, up or down, for this long once
  // connected. There is no limit on the whole: a large file on a slow line
  // still goes through.
  std::chrono::milliseconds idle{std::chrono::seconds(10)};
};

// Fills the buffer with the next bytes of a request body and answers their
// number, 0 only at the end.
using HttpBodyReader = std::function<Outcome<std::size_t>(std::span<char> buffer)>;

struct HttpRequestBody {
  std::uint64_t length = 0;  // sent as Content-Length; the reader gives exactly this much
  HttpBodyReader read;
};

struct HttpRequest {
  std::string method = "GET";
  WebAddress address;
  std::vector<HttpHeader> headers;
  std::optional<HttpRequestBody> body;
  HttpLimits limits;
};

// What the receiver wants once an answer's head has arrived.
enum class HeadDecision { ReadBody, SkipBody };

struct HttpReceiver {
  // Called once, with the final answer's head (never an interim 1xx one).
  std::function<HeadDecision(const HttpHead&)> head;
  // Called with the body piece by piece as it arrives; false ends the exchange.
  std::function<bool(std::string_view piece)> body;
};

enum class HttpFailureKind {
  // No answer: no connection, the request could not be sent, or no head came
  // within the limits. Nothing reached the receiver.
  NoAnswer,
  // The head came, the body did not arrive whole (closed early, idle too long).
  BodyLost,
  // The receiver's body function answered false.
  Stopped,
};

struct HttpFailure {
  HttpFailureKind kind = HttpFailureKind::NoAnswer;
  std::string cause;
};

// The head of an answer received whole (or whose body the receiver skipped),
// or why not.
using HttpResult = std::variant<HttpHead, HttpFailure>;

// One exchange. Checks what the backends rely on first: headers free of line
// breaks. When the answer announced its length, a body that ends sooner is
// BodyLost ("transfer closed with N bytes remaining to read"), the same words
// from both backends; so is a connection idle past the limit ("Operation too
// slow: …").
HttpResult sendHttpRequest(const HttpRequest& request, const HttpReceiver& receiver);

// The text of a failure for a connection idle for `idle`.
std::string idleFailureText(std::chrono::milliseconds idle);

}  // namespace kp
