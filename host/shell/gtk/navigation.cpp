/*
 * Turns WebKit's navigation signals into questions for guard_ and carries out its verdicts.
 * onDecidePolicy handles loads before they take effect, onCreate handles requests for a new
 * window, and onLoadChanged looks at what was really committed and loads the entry again if guard_
 * calls for it. Addresses meant for the browser go to the openExternally hook, and appCommitted
 * reports each commit of the entry page. connect() has to come before the first load, or the
 * handlers miss its signals.
 */
#include "navigation.h"

#include "main_thread.h"

namespace kp::shell::gtk {

NavigationLock::NavigationLock(std::string entryUrl, Hooks hooks)
    : guard_(std::move(entryUrl)), hooks_(std::move(hooks)) {}

void NavigationLock::connect(WebKitWebView* view) {
  g_signal_connect(view, "decide-policy", G_CALLBACK(&NavigationLock::onDecidePolicy), this);
  g_signal_connect(view, "create", G_CALLBACK(&NavigationLock::onCreate), this);
  g_signal_connect(view, "load-changed", G_CALLBACK(&NavigationLock::onLoadChanged), this);
  // A refused or failed navigation keeps the page as it is: never an error page.
  g_signal_connect(
      view, "load-failed",
      G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent, gchar*, GError*, gpointer) { return TRUE; }),
      nullptr);
}

void NavigationLock::loadApp(WebKitWebView* view) {
  webkit_web_view_load_uri(view, guard_.entryUrl().c_str());
}

void NavigationLock::reloadApp(WebKitWebView* view) {
  // Told to guard_ first, since the load comes back through onDecidePolicy, where guard_ has to
  // know that it is wanted.
  guard_.admitEntryLoad();
  loadApp(view);
}

// `uri` must not be null. It is copied into a string, because the pointer belongs to WebKit's
// request.
void NavigationLock::openLater(const char* uri) {
  // Not inside the policy handler: the system's open action may take a while.
  postToMain([open = hooks_.openExternally, target = std::string(uri)] { open(target); });
}

// Returns FALSE to leave the decision to WebKit and TRUE once it is settled here. The action
// stages fill in linkClicked and the response stage mainFrame; the other field keeps its default.
gboolean NavigationLock::onDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision,
                                        WebKitPolicyDecisionType type, gpointer data) {
  auto* self = static_cast<NavigationLock*>(data);
  NavigationRequest request{NavigationStage::Action, {}};
  const char* uri = nullptr;
  switch (type) {
    case WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION:
    case WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION: {
      WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
          WEBKIT_NAVIGATION_POLICY_DECISION(decision));
      uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
      request.stage = type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION
                          ? NavigationStage::NewWindow
                          : NavigationStage::Action;
      request.linkClicked = webkit_navigation_action_get_navigation_type(action) ==
                            WEBKIT_NAVIGATION_TYPE_LINK_CLICKED;
      break;
    }
    case WEBKIT_POLICY_DECISION_TYPE_RESPONSE: {
      auto* response = WEBKIT_RESPONSE_POLICY_DECISION(decision);
      uri = webkit_uri_response_get_uri(webkit_response_policy_decision_get_response(response));
      request.stage = NavigationStage::Response;
      request.mainFrame = webkit_response_policy_decision_is_main_frame_main_resource(response);
      break;
    }
    // Other decision types go to WebKit without asking guard_.
    default:
      return FALSE;
  }
  request.url = uri ? uri : "";
  switch (self->guard_.decide(request)) {
    case NavigationVerdict::Allow:
      return FALSE;  // WebKit's own handling
    case NavigationVerdict::OpenInBrowser:
      self->openLater(uri);
      break;
    case NavigationVerdict::Refuse:
      break;
  }
  // OpenInBrowser and Refuse both end here: either way the view itself does not load the address.
  webkit_policy_decision_ignore(decision);
  return TRUE;
}

// A request without an address, or one that guard_ does not send to the browser, is dropped
// silently.
GtkWidget* NavigationLock::onCreate(WebKitWebView*, WebKitNavigationAction* action, gpointer data) {
  auto* self = static_cast<NavigationLock*>(data);
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  NavigationRequest request{NavigationStage::NewWindow, uri ? uri : ""};
  if (uri && self->guard_.decide(request) == NavigationVerdict::OpenInBrowser) self->openLater(uri);
  return nullptr;  // never a second window
}

void NavigationLock::onLoadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
  auto* self = static_cast<NavigationLock*>(data);
  // Before the commit the address can still change through a redirect, and the old page is still
  // in place.
  if (event != WEBKIT_LOAD_COMMITTED) return;
  const char* uri = webkit_web_view_get_uri(view);
  const std::string committed = uri ? uri : "";
  if (committed == self->guard_.entryUrl()) {
    // The page starts anew and must say ready again before it gets events.
    self->guard_.committed(committed);
    if (self->hooks_.appCommitted) self->hooks_.appCommitted();
  } else if (self->guard_.committed(committed)) {
    // Something else replaced the page after all: bring the app back.
    self->loadApp(view);
  }
}

}  // namespace kp::shell::gtk
