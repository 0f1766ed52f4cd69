// Where the page lives: the scheme and host it is served from. The webview
// keys the page's storage (IndexedDB, localStorage) by scheme and host, so
// these never change, or every user's drafts are orphaned.
//
// WebKitGTK serves the page from a scheme of the app's own. WebView2 (as of the
// oldest runtime the Windows shell supports) registers no schemes of an app's
// own, so there the page lives at an http address under "localhost" that the
// shell answers itself for every kind of request. A *.localhost host makes the
// page a secure context (clipboard, crypto), as the app's own scheme does on
// Linux, while, unlike an https page, it may still reach a knowledge-base
// middleware served over plain http on the office network (an https page's
// requests to http addresses are blocked as mixed content). Were a request
// ever not taken by the shell, it would go to this machine, not the network.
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

// The page's address in the WebView2 shell.
inline constexpr std::string_view kWebViewAppOrigin = "http://kestrelpad.localhost";
inline constexpr std::string_view kWebViewAppUrlPrefix = "http://kestrelpad.localhost/";

}  // namespace kp
