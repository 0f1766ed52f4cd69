// Who may use the bridge: only the app's own top frame. The backend hands over
// the request's method and headers as plain values; anything that fails a
// check is refused before any command runs.
#pragma once

#include <optional>
#include <string_view>

#include "outcome.h"

namespace kp {

// A bridge request as it arrived; a header that was not sent is nullopt.
struct BridgeCaller {
  std::string_view method;
  std::optional<std::string_view> token;      // the token header
  std::optional<std::string_view> origin;     // Origin
  std::optional<std::string_view> referer;    // Referer
  std::optional<std::string_view> fetchMode;  // Sec-Fetch-Mode
};

// Succeeds when the request comes from the app's own top frame:
// - method POST;
// - the per-launch token, which only the top frame is given (a no-cors request
//   cannot carry custom headers, and other frames never see the token);
// - no Origin other than the app's own (a frame of another origin names itself);
// - a Referer inside the app (no-cors requests send no Origin, but a Referer);
// - when the fetch mode is told, a mode a script's own fetch has: a no-cors
//   request, a form submission ("navigate") or a WebSocket is never the page's.
// The failure says which check refused the request.
Status checkBridgeCaller(const BridgeCaller& caller, std::string_view token);

// What a webview tells of a request besides its headers.
enum class RefererShown {
  Always,  // WebKitGTK hands over the Referer the page's fetch sends
  // WebView2 keeps a request's referrer beside its headers, and whether the
  // headers it shows the host carry it is not documented: a missing Referer
  // is then no refusal (the token remains the proof), a foreign one still is.
  WhenSent,
};

// The same for a page served from `origin` ("http://host", no trailing slash).
Status checkBridgeCaller(const BridgeCaller& caller, std::string_view token,
                         std::string_view origin, RefererShown referer = RefererShown::Always);

}  // namespace kp
