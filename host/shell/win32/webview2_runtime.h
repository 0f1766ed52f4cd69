// Whether the Microsoft Edge WebView2 runtime is installed, and what the user
// is told when it is not.
#pragma once

#include <optional>
#include <string>

namespace kp::shell::win32 {

// The exit code of a start without the runtime.
inline constexpr int kExitNoWebView2Runtime = 3;

// Where the runtime's Evergreen installer is offered.
inline constexpr const wchar_t* kWebView2DownloadUrl =
    L"https://developer.microsoft.com/microsoft-edge/webview2/";

// The installed runtime's version (e.g. "120.0.2210.91"), read where its
// installers register it: per machine (both registry views) and per user.
// nullopt when none is installed, or its entry is empty or "0.0.0.0" (a
// runtime that was removed leaves that behind).
std::optional<std::string> installedWebView2Version();

// The message shown when the runtime is missing, in the users' language.
std::wstring missingRuntimeMessage();

}  // namespace kp::shell::win32
