/*
 * Checks which requests the page bridge accepts, by method, token, origin, referer and fetch mode.
 * The tests start from a call that passes and change a copy of it, so a refusal points at the
 * changed value. The first tests use the default origin and referer rule; the last one passes the
 * WebView origin and also tries the looser rule for a referer that was not sent.
 */
#include "caller_check.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app_origin.h"

namespace kp {
namespace {

constexpr std::string_view kToken = "0123456789abcdef0123456789abcdef";
// kToken with one character more, so a comparison that stopped at the end of kToken would take it
// for a match.
constexpr std::string_view kLongerToken = "0123456789abcdef0123456789abcdef0";

// What the page's own fetch sends; each attack below changes one thing.
BridgeCaller pageCall() {
  return {"POST", kToken, "kestrelpad://localhost", "kestrelpad://localhost/index.html", "cors"};
}

TEST(CallerCheck, ThePagesOwnCallsPass) {
  struct Case {
    const char* what;
    BridgeCaller caller;
  };
  // The optional headers are removed one at a time, which shows that each may be absent while the
  // others are still there to be checked.
  BridgeCaller noOrigin = pageCall();
  noOrigin.origin.reset();  // same-origin requests may leave the Origin out
  BridgeCaller noMode = pageCall();
  noMode.fetchMode.reset();  // a webview that does not send fetch metadata
  BridgeCaller sameOrigin = pageCall();
  sameOrigin.fetchMode = "same-origin";
  BridgeCaller deepReferer = pageCall();
  deepReferer.referer = "kestrelpad://localhost/index.html?x#y";
  for (const auto& c : std::vector<Case>{{"fetch", pageCall()},
                                         {"no Origin", noOrigin},
                                         {"no fetch metadata", noMode},
                                         {"same-origin mode", sameOrigin},
                                         {"referer with query", deepReferer}}) {
    auto checked = checkBridgeCaller(c.caller, kToken);
    EXPECT_TRUE(checked) << c.what << ": " << (checked ? "" : checked.error());
  }
}

TEST(CallerCheck, AttacksAreRefused) {
  struct Case {
    const char* what;
    // A plain function pointer is enough because the lambdas capture nothing; the tokens they use
    // are constants at namespace scope.
    void (*change)(BridgeCaller&);
  };
  const std::vector<Case> attacks = {
      {"GET", [](BridgeCaller& c) { c.method = "GET"; }},
      {"OPTIONS preflight", [](BridgeCaller& c) { c.method = "OPTIONS"; }},
      {"lower-case post", [](BridgeCaller& c) { c.method = "post"; }},
      {"missing token", [](BridgeCaller& c) { c.token.reset(); }},
      {"empty token", [](BridgeCaller& c) { c.token = ""; }},
      {"wrong token", [](BridgeCaller& c) { c.token = "0123456789abcdef0123456789abcdeX"; }},
      {"token prefix", [](BridgeCaller& c) { c.token = kToken.substr(0, 31); }},
      {"token with more", [](BridgeCaller& c) { c.token = kLongerToken; }},
      {"foreign origin", [](BridgeCaller& c) { c.origin = "http://127.0.0.1:8000"; }},
      {"opaque origin", [](BridgeCaller& c) { c.origin = "null"; }},
      {"look-alike origin", [](BridgeCaller& c) { c.origin = "kestrelpad://localhost.evil"; }},
      {"origin with path", [](BridgeCaller& c) { c.origin = "kestrelpad://localhost/"; }},
      {"missing referer", [](BridgeCaller& c) { c.referer.reset(); }},
      {"web referer",
       [](BridgeCaller& c) { c.referer = "https://example.com/kestrelpad://localhost/"; }},
      {"look-alike referer", [](BridgeCaller& c) { c.referer = "kestrelpad://localhost.evil/x"; }},
      {"referer without path", [](BridgeCaller& c) { c.referer = "kestrelpad://localhost"; }},
      {"no-cors", [](BridgeCaller& c) { c.fetchMode = "no-cors"; }},
      {"form submission", [](BridgeCaller& c) { c.fetchMode = "navigate"; }},
      {"websocket", [](BridgeCaller& c) { c.fetchMode = "websocket"; }},
  };
  for (const auto& attack : attacks) {
    // A new valid call for each row, so one row's change cannot cause the refusal of the next.
    BridgeCaller caller = pageCall();
    attack.change(caller);
    EXPECT_FALSE(checkBridgeCaller(caller, kToken)) << attack.what;
  }
}

TEST(CallerCheck, NoTokenIsEverAcceptedWhenTheHostHasNone) {
  BridgeCaller caller = pageCall();
  // Both tokens are empty and therefore equal, so comparing them is not enough: an empty host
  // token has to be refused by itself.
  caller.token = "";
  EXPECT_FALSE(checkBridgeCaller(caller, ""));
}

}  // namespace
}  // namespace kp

namespace kp {
namespace {

// The Windows shell's page lives at an http address; the same rules hold there.
TEST(CallerCheck, TheWebViewPageIsCheckedAgainstItsOwnOrigin) {
  const std::string_view origin = kWebViewAppOrigin;
  const BridgeCaller page{"POST", kToken, "http://kestrelpad.localhost",
                          "http://kestrelpad.localhost/index.html", "cors"};
  EXPECT_TRUE(checkBridgeCaller(page, kToken, origin));

  struct Case {
    const char* what;
    // An origin of nullopt means the header was not sent. In those rows the referer alone has to
    // give the wrong page away.
    std::optional<std::string_view> origin;
    std::optional<std::string_view> referer;
  };
  for (const auto& c : std::vector<Case>{
           {"the other shell's page", "kestrelpad://localhost",
            "kestrelpad://localhost/index.html"},
           {"https", "https://kestrelpad.localhost", "https://kestrelpad.localhost/index.html"},
           {"another localhost", "http://localhost", "http://localhost/index.html"},
           {"look-alike host", "http://kestrelpad.localhost.example.com",
            "http://kestrelpad.localhost.example.com/"},
           {"look-alike referer", std::nullopt, "http://kestrelpad.localhost.example.com/"},
           {"referer with a port", std::nullopt, "http://kestrelpad.localhost:8443/index.html"},
           {"referer without path", std::nullopt, "http://kestrelpad.localhost"},
       }) {
    BridgeCaller caller = page;
    caller.origin = c.origin;
    caller.referer = c.referer;
    EXPECT_FALSE(checkBridgeCaller(caller, kToken, origin)) << c.what;
    // Every row sends a referer, and WhenSent excuses only a missing one, so the looser rule must
    // refuse them too.
    EXPECT_FALSE(checkBridgeCaller(caller, kToken, origin, RefererShown::WhenSent)) << c.what;
  }

  // Where the webview may keep the referrer to itself, only its absence is forgiven.
  BridgeCaller noReferer = page;
  noReferer.referer.reset();
  // Without the fourth argument a missing referer is refused, so a caller has to ask for the
  // looser rule.
  EXPECT_FALSE(checkBridgeCaller(noReferer, kToken, origin));
  EXPECT_TRUE(checkBridgeCaller(noReferer, kToken, origin, RefererShown::WhenSent));
  // The looser rule leaves the other checks in force; here only the token's last character is
  // wrong.
  noReferer.token = "0123456789abcdef0123456789abcdeX";
  EXPECT_FALSE(checkBridgeCaller(noReferer, kToken, origin, RefererShown::WhenSent));
  // The right token goes back first, so that the refusal below can come only from the origin.
  noReferer.token = kToken;
  noReferer.origin = "https://evil.example";
  EXPECT_FALSE(checkBridgeCaller(noReferer, kToken, origin, RefererShown::WhenSent));
}

}  // namespace
}  // namespace kp
