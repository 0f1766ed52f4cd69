#include "sign_in_token.h"

#include <memory>
#include <mutex>

#include "platform.h"
#include "secret_store.h"

namespace kp {
namespace {

// A token the secret store did not take, kept until the process ends.
struct SessionToken {
  std::mutex mutex;
  std::optional<std::string> token;
};

OrderedJson tokenAnswer(const std::optional<std::string>& token, bool persistent) {
  OrderedJson out = OrderedJson::object();
  out["token"] = token ? OrderedJson(*token) : OrderedJson(nullptr);
  out["persistent"] = persistent;
  return out;
}

}  // namespace

SecretStore& Platform::secretStore() {
  static NoSecretStore none;
  return none;
}

std::vector<CommandRow> signInTokenCommands() {
  auto session = std::make_shared<SessionToken>();

  auto load = [session](const Args&, Platform& platform) -> CommandResult {
    {
      std::lock_guard lock(session->mutex);
      if (session->token) return tokenAnswer(session->token, false);
    }
    auto found = platform.secretStore().lookup(kSignInTokenKey);
    // An unreachable store holds nothing this run can use: signed out.
    if (!found) return tokenAnswer(std::nullopt, false);
    return tokenAnswer(*found, true);
  };

  auto store = [session](const Args& args, Platform& platform) -> CommandResult {
    const std::string& token = args.str("token");
    if (token.empty()) return Failure{"Failed to store sign-in token: the token is empty"};
    const bool persistent =
        platform.secretStore().store(kSignInTokenKey, kSignInTokenLabel, token).ok();
    std::lock_guard lock(session->mutex);
    if (persistent)
      session->token.reset();
    else
      session->token = token;
    OrderedJson out = OrderedJson::object();
    out["persistent"] = persistent;
    return out;
  };

  auto clear = [session](const Args&, Platform& platform) -> CommandResult {
    {
      std::lock_guard lock(session->mutex);
      session->token.reset();
    }
    // Signing out must not fail: a store that cannot be reached holds no token
    // this program could read back either.
    (void)platform.secretStore().erase(kSignInTokenKey);
    return OrderedJson(nullptr);
  };

  return {
      {"load_sign_in_token", {}, load},
      {"store_sign_in_token", {{"token", ArgType::String}}, store},
      {"clear_sign_in_token", {}, clear},
  };
}

}  // namespace kp
