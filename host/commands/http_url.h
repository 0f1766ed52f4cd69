// Web addresses as the HTTP client handles them: checked to be http or https,
// split into their parts, bytes that may not travel raw percent-encoded, and a
// redirect's Location resolved against the address that answered it. Both
// backends get only addresses that came through here, so they send the same
// request line for the same address.
#pragma once

#include <string>
#include <string_view>

#include "outcome.h"

namespace kp {

struct WebAddress {
  std::string scheme;     // "http" or "https"
  std::string authority;  // host, optionally ":port" (and user info), as written
  std::string path;       // begins with "/"
  std::string query;      // after "?", when hasQuery
  bool hasQuery = false;

  // scheme://authority/path?query: what goes to a backend. A fragment is never
  // part of it (it is not sent to servers).
  std::string text() const;
};

// Splits an absolute http or https address. The scheme may be written in any
// case; spaces, control characters and bytes beyond ASCII are percent-encoded;
// the fragment is dropped. Fails for other schemes and for an empty host.
Outcome<WebAddress> parseWebAddress(std::string_view url);

// The address a redirect's Location leads to from `base`: absolute, without
// scheme ("//host/…"), absolute path, relative path ("../a.png") or only a
// query, with "." and ".." segments removed. Fails when it leads to anything
// but http or https.
Outcome<WebAddress> resolveLocation(const WebAddress& base, std::string_view location);

}  // namespace kp
