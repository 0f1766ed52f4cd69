// The system's side of one HTTP exchange, called by sendHttpRequest only: one
// request, no redirects followed, certificates verified, the request body
// streamed from its reader, the answer streamed to the receiver. Defined by
// http_client_posix.cpp (libcurl) and http_client_win32.cpp (WinHTTP).
#pragma once

#include "http_client.h"

namespace kp {

struct BackendFailure {
  HttpFailure failure;
  // No byte moved for the idle limit once connected: the caller words it the
  // same way for every backend.
  bool idle = false;
};

using BackendResult = std::variant<HttpHead, BackendFailure>;

BackendResult exchangeWithBackend(const HttpRequest& request, const HttpReceiver& receiver);

}  // namespace kp
