// Where the page lives: the custom scheme and host it is served from. The
// webview keys the page's storage (IndexedDB, localStorage) by scheme and
// host, so these never change, or every user's drafts are orphaned.
#pragma once

#include <string_view>

namespace kp {

inline constexpr std::string_view kAppScheme = "kestrelpad";
// What the page's requests carry as their Origin.
inline constexpr std::string_view kAppOrigin = "kestrelpad://localhost";
// Every address of the page starts with this.
inline constexpr std::string_view kAppUrlPrefix = "kestrelpad://localhost/";
// The header that carries the per-launch token on every bridge call.
inline constexpr std::string_view kTokenHeader = "X-KestrelPad-Token";

inline bool isAppAddress(std::string_view url) { return url.starts_with(kAppUrlPrefix); }

}  // namespace kp
