#include "caller_check.h"

#include "app_origin.h"

namespace kp {
namespace {

// Compares in time that depends on the length only, so a caller cannot learn
// the token a character at a time from how quickly it is refused.
bool sameSecret(std::string_view sent, std::string_view secret) {
  if (sent.size() != secret.size()) return false;
  unsigned char diff = 0;
  for (std::size_t i = 0; i < secret.size(); ++i)
    diff |= static_cast<unsigned char>(sent[i] ^ secret[i]);
  return diff == 0;
}

}  // namespace

Status checkBridgeCaller(const BridgeCaller& caller, std::string_view token) {
  return checkBridgeCaller(caller, token, kAppOrigin);
}

Status checkBridgeCaller(const BridgeCaller& caller, std::string_view token,
                         std::string_view origin, RefererShown shown) {
  if (caller.method != "POST") return Failure{"method is not POST"};
  if (token.empty() || !caller.token || !sameSecret(*caller.token, token))
    return Failure{"missing or wrong token"};
  if (caller.origin && *caller.origin != origin) return Failure{"foreign origin"};
  const std::string_view referer = caller.referer.value_or("");
  const bool missingAllowed = !caller.referer && shown == RefererShown::WhenSent;
  if (!missingAllowed &&
      (!caller.referer || !referer.starts_with(origin) || referer.substr(origin.size(), 1) != "/"))
    return Failure{"referer outside the app"};
  if (caller.fetchMode && *caller.fetchMode != "cors" && *caller.fetchMode != "same-origin")
    return Failure{"fetch mode is not the page's own"};
  return success();
}

}  // namespace kp
