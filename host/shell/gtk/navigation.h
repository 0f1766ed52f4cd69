// The web view's navigation lock: WebKit's policy decisions, new-window
// requests and committed loads are handed to the portable MainFrameGuard,
// and its verdicts are carried out here.
#pragma once

#include <webkit2/webkit2.h>

#include <functional>
#include <string>

#include "navigation_policy.h"

namespace kp::shell::gtk {

class NavigationLock {
 public:
  struct Hooks {
    std::function<void(std::string)> openExternally;  // GTK thread, after the decision
    std::function<void()> appCommitted;               // the app's page starts anew
  };

  NavigationLock(std::string entryUrl, Hooks hooks);
  NavigationLock(const NavigationLock&) = delete;
  NavigationLock& operator=(const NavigationLock&) = delete;

  // Connects the view's signals; the lock must outlive the view.
  void connect(WebKitWebView* view);

  // Loads the app's entry for the first time.
  void loadApp(WebKitWebView* view);

  // Reloads the app's page once (the test driver's request).
  void reloadApp(WebKitWebView* view);

 private:
  static gboolean onDecidePolicy(WebKitWebView*, WebKitPolicyDecision*, WebKitPolicyDecisionType,
                                 gpointer self);
  static GtkWidget* onCreate(WebKitWebView*, WebKitNavigationAction*, gpointer self);
  static void onLoadChanged(WebKitWebView*, WebKitLoadEvent, gpointer self);
  void openLater(const char* uri);

  MainFrameGuard guard_;
  Hooks hooks_;
};

}  // namespace kp::shell::gtk
