// The sign-in token of the knowledge-base server: kept in the system's secret
// store, never in the page's Web Storage and never in the log. Where no secret
// store can be reached, the token is kept in memory for this run only and the
// page is told so (`persistent` false), so that it can say sign-in lasts until
// the program closes.
#pragma once

#include <vector>

#include "dispatch.h"

namespace kp {

// The key and label under which the token is kept in the secret store.
inline constexpr std::string_view kSignInTokenKey = "sign-in-token";
inline constexpr std::string_view kSignInTokenLabel = "渠岚录 (KestrelPad) sign-in token";

// load_sign_in_token, store_sign_in_token and clear_sign_in_token. The rows of
// one call share the memory that holds a token the secret store refused.
std::vector<CommandRow> signInTokenCommands();

}  // namespace kp
