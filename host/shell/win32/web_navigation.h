// The webview's navigation lock on Windows: WebView2's navigation, frame
// navigation, new-window and content events are handed to the portable
// MainFrameGuard, and its verdicts are carried out here.
#pragma once

#include <functional>
#include <string>

#include "navigation_policy.h"
#include "webview2/webview2_declarations.h"

namespace kp::shell::win32 {

struct NavigationHooks {
  std::function<void(std::string)> openExternally;  // after the event has returned
  std::function<void()> appCommitted;               // the app's page starts anew
  std::function<void(std::string)> log;
};

// Subscribes to `webview`'s events. The guard and hooks must outlive it. UI thread.
HRESULT attachNavigation(ICoreWebView2* webview, MainFrameGuard& guard, NavigationHooks& hooks);

}  // namespace kp::shell::win32
