/*
 * Plays the browser side of ICoreWebView2 without loading a page: it records the host's calls,
 * keeps settings, scripts, filters and event handlers in memory, and calls those handlers itself.
 * Navigate and Reload queue their work on the UI thread, where runNavigation raises the events of
 * one navigation in a fixed order. The raise methods build an event's arguments and call its
 * handlers directly; where a handler may defer, the outcome is reported through a callback when
 * the EventCompletion fires. Once closed_ is set, methods that go through live() answer E_FAIL,
 * while adding and removing handlers does not look at it.
 */
#include "webview.h"

#include <shlwapi.h>

#include "event_args.h"
#include "recorded.h"
#include "text.h"
#include "ui_thread.h"
#include "web_resource.h"

namespace kp::fake_webview2 {
namespace {

constexpr char kName[] = "ICoreWebView2";

// The wildcard works on the filter's side only: a filter for ALL takes every request, but a
// request marked ALL needs a filter for ALL.
bool contextMatches(COREWEBVIEW2_WEB_RESOURCE_CONTEXT filter,
                    COREWEBVIEW2_WEB_RESOURCE_CONTEXT request) {
  return filter == COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL || filter == request;
}

}  // namespace

bool filterMatches(std::wstring_view pattern, std::wstring_view uri) {
  // Greedy matching with one backtrack point: the last `*` seen.
  size_t p = 0, u = 0, star = std::wstring_view::npos, starU = 0;
  while (u < uri.size()) {
    if (p < pattern.size() && pattern[p] == L'*') {
      // The star starts out matching nothing: the pattern moves on while the uri stays where it
      // is.
      star = p++;
      starU = u;
    } else if (p < pattern.size() && pattern[p] == uri[u]) {
      ++p;
      ++u;
    } else if (star != std::wstring_view::npos) {
      // Lets the last star take one more character and tries the rest of the pattern again.
      // Earlier stars need no second try, since the last one can absorb whatever they would have
      // taken.
      p = star + 1;
      u = ++starU;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == L'*') ++p;
  // The uri is used up here, and stars left in the pattern may match nothing, so "a*" accepts "a".
  // Literal text left over means no match, and an empty pattern fits only an empty uri.
  return p == pattern.size();
}

WebView::WebView() : settings_(Ref<Settings>::adopt(new Settings)) {}

// Records before it looks at closed_, so calls on a closed view show up in the log too. Callers
// ask this before they check their arguments: on a closed view even a null out pointer gets
// E_FAIL, not E_POINTER.
bool WebView::live(const char* method, nlohmann::json args) {
  record(kName, method, std::move(args));
  return !closed_;
}

HRESULT WebView::get_Settings(ICoreWebView2Settings** out) {
  if (!live("get_Settings")) return E_FAIL;
  return settings_.copyTo(out);
}

HRESULT WebView::get_Source(LPWSTR* out) {
  if (!live("get_Source")) return E_FAIL;
  return taskString(source_, out);
}

HRESULT WebView::Navigate(LPCWSTR uri) {
  if (!live("Navigate", {arg(uri)})) return E_FAIL;
  // Null reads as empty and is turned away here, which the std::wstring built from the pointer
  // below relies on.
  if (view(uri).empty()) return E_INVALIDARG;
  // Like the runtime, the navigation's events come later, from the message loop.
  postToUiThread([self = Ref<WebView>::retain(this), target = std::wstring(uri)] {
    // The view may be closed while the work waits in the queue, so this is checked again when it
    // runs. The retained reference keeps the object alive until then, and the uri is copied
    // because the caller's string may be gone.
    if (!self->closed()) self->runNavigation(target, false, false);
  });
  return S_OK;
}

HRESULT WebView::NavigateToString(LPCWSTR html) {
  if (!live("NavigateToString", {arg(html)})) return E_FAIL;
  // Recorded only: the source stays as it was and no navigation events follow.
  return S_OK;
}

HRESULT WebView::AddScriptToExecuteOnDocumentCreated(
    LPCWSTR script, ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler* handler) {
  if (!live("AddScriptToExecuteOnDocumentCreated", {arg(script)})) return E_FAIL;
  // The counter only goes up, so an id is not used again after its script is removed.
  std::wstring id = L"script-" + std::to_wstring(++lastScriptId_);
  scripts_[id] = view(script);
  if (handler != nullptr) {
    // The handler is not called from inside this call but later, from the message loop. Until then
    // the lambda holds a reference to it and its own copy of the id, which keeps the c_str()
    // pointer valid during the callback.
    postToUiThread(
        [h = Ref<ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler>::retain(handler),
         id] { h->Invoke(S_OK, id.c_str()); });
  }
  return S_OK;
}

HRESULT WebView::RemoveScriptToExecuteOnDocumentCreated(LPCWSTR id) {
  if (!live("RemoveScriptToExecuteOnDocumentCreated", {arg(id)})) return E_FAIL;
  // An unknown or null id erases nothing and still succeeds, unlike removing an unknown filter.
  scripts_.erase(std::wstring(view(id)));
  return S_OK;
}

HRESULT WebView::ExecuteScript(LPCWSTR script,
                               ICoreWebView2ExecuteScriptCompletedHandler* handler) {
  if (!live("ExecuteScript", {arg(script)})) return E_FAIL;
  if (handler != nullptr) {
    // The script is not run. The handler gets the JSON text null, which is also what a real script
    // without a usable result reports.
    postToUiThread([h = Ref<ICoreWebView2ExecuteScriptCompletedHandler>::retain(handler)] {
      h->Invoke(S_OK, L"null");
    });
  }
  return S_OK;
}

HRESULT WebView::CapturePreview(COREWEBVIEW2_CAPTURE_PREVIEW_IMAGE_FORMAT, IStream*,
                                ICoreWebView2CapturePreviewCompletedHandler*) {
  return notImplemented(kName, "CapturePreview");
}

HRESULT WebView::Reload() {
  if (!live("Reload")) return E_FAIL;
  postToUiThread([self = Ref<WebView>::retain(this)] {
    // The source is read when the work runs, not when Reload is called, so after a Navigate that
    // is still queued it reloads that new address. A reload is a full navigation with its own id
    // and events.
    if (!self->closed()) self->runNavigation(self->source(), false, false);
  });
  return S_OK;
}

HRESULT WebView::PostWebMessageAsJson(LPCWSTR json) {
  // The message goes no further than the record, where a test can look for it; no page is there to
  // receive it.
  if (!live("PostWebMessageAsJson", {arg(json)})) return E_FAIL;
  return S_OK;
}

HRESULT WebView::PostWebMessageAsString(LPCWSTR text) {
  if (!live("PostWebMessageAsString", {arg(text)})) return E_FAIL;
  return S_OK;
}

HRESULT WebView::CallDevToolsProtocolMethod(
    LPCWSTR, LPCWSTR, ICoreWebView2CallDevToolsProtocolMethodCompletedHandler*) {
  return notImplemented(kName, "CallDevToolsProtocolMethod");
}

// No separate browser process exists, so the host's own process id is given.
HRESULT WebView::get_BrowserProcessId(UINT32* out) {
  if (!live("get_BrowserProcessId")) return E_FAIL;
  if (out == nullptr) return E_POINTER;
  *out = GetCurrentProcessId();
  return S_OK;
}

HRESULT WebView::get_CanGoBack(BOOL* out) {
  if (!live("get_CanGoBack")) return E_FAIL;
  if (out == nullptr) return E_POINTER;
  *out = FALSE;
  return S_OK;
}

HRESULT WebView::get_CanGoForward(BOOL* out) {
  if (!live("get_CanGoForward")) return E_FAIL;
  if (out == nullptr) return E_POINTER;
  *out = FALSE;
  return S_OK;
}

HRESULT WebView::GoBack() { return live("GoBack") ? S_OK : E_FAIL; }
HRESULT WebView::GoForward() { return live("GoForward") ? S_OK : E_FAIL; }

HRESULT WebView::GetDevToolsProtocolEventReceiver(
    LPCWSTR, ICoreWebView2DevToolsProtocolEventReceiver** out) {
  // Cleared before failing, so a caller that ignores the result does not go on with a stale
  // pointer.
  if (out != nullptr) *out = nullptr;
  return notImplemented(kName, "GetDevToolsProtocolEventReceiver");
}

HRESULT WebView::Stop() { return live("Stop") ? S_OK : E_FAIL; }

HRESULT WebView::get_DocumentTitle(LPWSTR* out) {
  if (!live("get_DocumentTitle")) return E_FAIL;
  return taskString(title_, out);
}

HRESULT WebView::AddHostObjectToScript(LPCWSTR, VARIANT*) {
  return notImplemented(kName, "AddHostObjectToScript");
}

HRESULT WebView::RemoveHostObjectFromScript(LPCWSTR) {
  return notImplemented(kName, "RemoveHostObjectFromScript");
}

HRESULT WebView::OpenDevToolsWindow() { return live("OpenDevToolsWindow") ? S_OK : E_FAIL; }

HRESULT WebView::get_ContainsFullScreenElement(BOOL* out) {
  if (!live("get_ContainsFullScreenElement")) return E_FAIL;
  if (out == nullptr) return E_POINTER;
  *out = FALSE;
  return S_OK;
}

HRESULT WebView::AddWebResourceRequestedFilter(const LPCWSTR uri,
                                               const COREWEBVIEW2_WEB_RESOURCE_CONTEXT context) {
  if (!live("AddWebResourceRequestedFilter", {arg(uri), static_cast<int>(context)})) return E_FAIL;
  // Checked after live(), so the rejected call is still recorded.
  if (uri == nullptr) return E_INVALIDARG;
  // Duplicates are not looked for; adding the same pattern and context twice stores two entries.
  filters_.push_back({uri, context});
  return S_OK;
}

HRESULT WebView::RemoveWebResourceRequestedFilter(const LPCWSTR uri,
                                                  const COREWEBVIEW2_WEB_RESOURCE_CONTEXT context) {
  if (!live("RemoveWebResourceRequestedFilter", {arg(uri), static_cast<int>(context)}))
    return E_FAIL;
  auto before = filters_.size();
  std::erase_if(filters_,
                [&](const Filter& f) { return f.pattern == view(uri) && f.context == context; });
  // The runtime reports a filter that was never added as not found.
  return filters_.size() == before ? HRESULT_FROM_WIN32(ERROR_NOT_FOUND) : S_OK;
}

// Registers first and records second, because the record holds the token that registering hands
// out. On failure the token is not read, as the pointer may be null, and a JSON null is recorded
// in its place. The other add methods follow the same order.
HRESULT WebView::add_NavigationStarting(ICoreWebView2NavigationStartingEventHandler* handler,
                                        EventRegistrationToken* token) {
  HRESULT hr = navigationStarting_.add(handler, token);
  record(kName, "add_NavigationStarting",
         {SUCCEEDED(hr) ? nlohmann::json(token->value) : nlohmann::json()});
  return hr;
}
HRESULT WebView::remove_NavigationStarting(EventRegistrationToken token) {
  // Recorded before the removal, so a token that the list does not know still leaves a trace. The
  // result is the list's own, here and in the other remove methods.
  record(kName, "remove_NavigationStarting", {token.value});
  return navigationStarting_.remove(token);
}

HRESULT WebView::add_ContentLoading(ICoreWebView2ContentLoadingEventHandler* handler,
                                    EventRegistrationToken* token) {
  // runNavigation calls these handlers after the ones for a changed source, and not at all for a
  // cancelled navigation.
  HRESULT hr = contentLoading_.add(handler, token);
  record(kName, "add_ContentLoading",
         {SUCCEEDED(hr) ? nlohmann::json(token->value) : nlohmann::json()});
  return hr;
}
HRESULT WebView::remove_ContentLoading(EventRegistrationToken token) {
  record(kName, "remove_ContentLoading", {token.value});
  return contentLoading_.remove(token);
}

HRESULT WebView::add_SourceChanged(ICoreWebView2SourceChangedEventHandler* handler,
                                   EventRegistrationToken* token) {
  // By the time these handlers run, source_ already holds the new uri, so get_Source called from
  // one returns it.
  HRESULT hr = sourceChanged_.add(handler, token);
  record(kName, "add_SourceChanged",
         {SUCCEEDED(hr) ? nlohmann::json(token->value) : nlohmann::json()});
  return hr;
}
HRESULT WebView::remove_SourceChanged(EventRegistrationToken token) {
  record(kName, "remove_SourceChanged", {token.value});
  return sourceChanged_.remove(token);
}

HRESULT WebView::add_HistoryChanged(ICoreWebView2HistoryChangedEventHandler* handler,
                                    EventRegistrationToken* token) {
  HRESULT hr = historyChanged_.add(handler, token);
  record(kName, "add_HistoryChanged",
         {SUCCEEDED(hr) ? nlohmann::json(token->value) : nlohmann::json()});
  return hr;
}
HRESULT WebView::remove_HistoryChanged(EventRegistrationToken token) {
  record(kName, "remove_HistoryChanged", {token.value});
  return historyChanged_.remove(token);
}

HRESULT WebView::add_NavigationCompleted(ICoreWebView2NavigationCompletedEventHandler* handler,
                                         EventRegistrationToken* token) {
  // These handlers hear of cancelled navigations as well as finished ones and tell them apart by
  // the arguments.
  HRESULT hr = navigationCompleted_.add(handler, token);
  record(kName, "add_NavigationCompleted",
         {SUCCEEDED(hr) ? nlohmann::json(token->value) : nlohmann::json()});
  return hr;
}
HRESULT WebView::remove_NavigationCompleted(EventRegistrationToken token) {
  record(kName, "remove_NavigationCompleted", {token.value});
  return navigationCompleted_.remove(token);
}

HRESULT WebView::add_FrameNavigationStarting(ICoreWebView2NavigationStartingEventHandler* handler,
                                             EventRegistrationToken* token) {
  // Frame handlers have the same interface type as the main ones but live in a list of their own,
  // which runNavigation does not touch.
  HRESULT hr = frameNavigationStarting_.add(handler, token);
  record(kName, "add_FrameNavigationStarting",
         {SUCCEEDED(hr) ? nlohmann::json(token->value) : nlohmann::json()});
  return hr;
}
HRESULT WebView::remove_FrameNavigationStarting(EventRegistrationToken token) {
  record(kName, "remove_FrameNavigationStarting", {token.value});
  return frameNavigationStarting_.remove(token);
}

HRESULT WebView::add_FrameNavigationCompleted(ICoreWebView2NavigationCompletedEventHandler* handler,
                                              EventRegistrationToken* token) {
  HRESULT hr = frameNavigationCompleted_.add(handler, token);
  record(kName, "add_FrameNavigationCompleted",
         {SUCCEEDED(hr) ? nlohmann::json(token->value) : nlohmann::json()});
  return hr;
}
HRESULT WebView::remove_FrameNavigationCompleted(EventRegistrationToken token) {
  record(kName, "remove_FrameNavigationCompleted", {token.value});
  return frameNavigationCompleted_.remove(token);
}

HRESULT WebView::add_ScriptDialogOpening(ICoreWebView2ScriptDialogOpeningEventHandler* handler,
                                         EventRegistrationToken* token) {
  HRESULT hr = scriptDialogOpening_.add(handler, token);
  record(kName, "add_ScriptDialogOpening",
         {SUCCEEDED(hr) ? nlohmann::json(token->value) : nlohmann::json()});
  return hr;
}
HRESULT WebView::remove_ScriptDialogOpening(EventRegistrationToken token) {
  record(kName, "remove_ScriptDialogOpening", {token.value});
  return scriptDialogOpening_.remove(token);
}

HRESULT WebView::add_PermissionRequested(ICoreWebView2PermissionRequestedEventHandler* handler,
                                         EventRegistrationToken* token) {
  HRESULT hr = permissionRequested_.add(handler, token);
  record(kName, "add_PermissionRequested",
         {SUCCEEDED(hr) ? nlohmann::json(token->value) : nlohmann::json()});
  return hr;
}
HRESULT WebView::remove_PermissionRequested(EventRegistrationToken token) {
  record(kName, "remove_PermissionRequested", {token.value});
  return permissionRequested_.remove(token);
}

HRESULT WebView::add_ProcessFailed(ICoreWebView2ProcessFailedEventHandler* handler,
                                   EventRegistrationToken* token) {
  HRESULT hr = processFailed_.add(handler, token);
  record(kName, "add_ProcessFailed",
         {SUCCEEDED(hr) ? nlohmann::json(token->value) : nlohmann::json()});
  return hr;
}
HRESULT WebView::remove_ProcessFailed(EventRegistrationToken token) {
  record(kName, "remove_ProcessFailed", {token.value});
  return processFailed_.remove(token);
}

HRESULT WebView::add_WebMessageReceived(ICoreWebView2WebMessageReceivedEventHandler* handler,
                                        EventRegistrationToken* token) {
  // The size of this list is what raiseWebMessageReceived returns.
  HRESULT hr = webMessageReceived_.add(handler, token);
  record(kName, "add_WebMessageReceived",
         {SUCCEEDED(hr) ? nlohmann::json(token->value) : nlohmann::json()});
  return hr;
}
HRESULT WebView::remove_WebMessageReceived(EventRegistrationToken token) {
  record(kName, "remove_WebMessageReceived", {token.value});
  return webMessageReceived_.remove(token);
}

HRESULT WebView::add_NewWindowRequested(ICoreWebView2NewWindowRequestedEventHandler* handler,
                                        EventRegistrationToken* token) {
  HRESULT hr = newWindowRequested_.add(handler, token);
  record(kName, "add_NewWindowRequested",
         {SUCCEEDED(hr) ? nlohmann::json(token->value) : nlohmann::json()});
  return hr;
}
HRESULT WebView::remove_NewWindowRequested(EventRegistrationToken token) {
  record(kName, "remove_NewWindowRequested", {token.value});
  return newWindowRequested_.remove(token);
}

HRESULT WebView::add_DocumentTitleChanged(ICoreWebView2DocumentTitleChangedEventHandler* handler,
                                          EventRegistrationToken* token) {
  HRESULT hr = documentTitleChanged_.add(handler, token);
  record(kName, "add_DocumentTitleChanged",
         {SUCCEEDED(hr) ? nlohmann::json(token->value) : nlohmann::json()});
  return hr;
}
HRESULT WebView::remove_DocumentTitleChanged(EventRegistrationToken token) {
  record(kName, "remove_DocumentTitleChanged", {token.value});
  return documentTitleChanged_.remove(token);
}

HRESULT WebView::add_ContainsFullScreenElementChanged(
    ICoreWebView2ContainsFullScreenElementChangedEventHandler* handler,
    EventRegistrationToken* token) {
  HRESULT hr = containsFullScreenElementChanged_.add(handler, token);
  record(kName, "add_ContainsFullScreenElementChanged",
         {SUCCEEDED(hr) ? nlohmann::json(token->value) : nlohmann::json()});
  return hr;
}
HRESULT WebView::remove_ContainsFullScreenElementChanged(EventRegistrationToken token) {
  record(kName, "remove_ContainsFullScreenElementChanged", {token.value});
  return containsFullScreenElementChanged_.remove(token);
}

HRESULT WebView::add_WebResourceRequested(ICoreWebView2WebResourceRequestedEventHandler* handler,
                                          EventRegistrationToken* token) {
  // A handler alone gets nothing: raiseWebResourceRequested gives up before calling it unless a
  // filter from AddWebResourceRequestedFilter fits the request.
  HRESULT hr = webResourceRequested_.add(handler, token);
  record(kName, "add_WebResourceRequested",
         {SUCCEEDED(hr) ? nlohmann::json(token->value) : nlohmann::json()});
  return hr;
}
HRESULT WebView::remove_WebResourceRequested(EventRegistrationToken token) {
  record(kName, "remove_WebResourceRequested", {token.value});
  return webResourceRequested_.remove(token);
}

HRESULT WebView::add_WindowCloseRequested(ICoreWebView2WindowCloseRequestedEventHandler* handler,
                                          EventRegistrationToken* token) {
  HRESULT hr = windowCloseRequested_.add(handler, token);
  record(kName, "add_WindowCloseRequested",
         {SUCCEEDED(hr) ? nlohmann::json(token->value) : nlohmann::json()});
  return hr;
}
HRESULT WebView::remove_WindowCloseRequested(EventRegistrationToken token) {
  record(kName, "remove_WindowCloseRequested", {token.value});
  return windowCloseRequested_.remove(token);
}
// Raises one whole navigation on the calling thread: starting, source changed, content loading,
// completed. Returns true when a handler cancelled it, false when it ran to its end.
bool WebView::runNavigation(const std::wstring& uri, bool userInitiated, bool redirected) {
  // Taken before the handlers run, so a cancelled navigation uses up an id too. The starting,
  // loading and completed arguments carry the same id, which lets the host match them.
  UINT64 id = ++lastNavigationId_;
  auto starting = Ref<NavigationStartingArgs>::adopt(
      new NavigationStartingArgs(uri, userInitiated, redirected, id));
  for (auto& h : navigationStarting_.snapshot()) h->Invoke(this, starting.get());
  // Read only after the loop, so one handler's cancelling does not keep the later ones from being
  // called.
  if (starting->cancelled()) {
    // A cancelled navigation leaves source_ alone and skips the two middle events, but still
    // completes, without success. A host that waits for the end of each navigation it saw start is
    // therefore not left waiting.
    auto done = Ref<NavigationCompletedArgs>::adopt(
        new NavigationCompletedArgs(false, COREWEBVIEW2_WEB_ERROR_STATUS_OPERATION_CANCELED, id));
    for (auto& h : navigationCompleted_.snapshot()) h->Invoke(this, done.get());
    return true;
  }
  // Must be set before the handlers below, which may ask for the current source.
  source_ = uri;
  auto changed = Ref<SourceChangedArgs>::adopt(new SourceChangedArgs);
  for (auto& h : sourceChanged_.snapshot()) h->Invoke(this, changed.get());
  auto loading = Ref<ContentLoadingArgs>::adopt(new ContentLoadingArgs(id));
  for (auto& h : contentLoading_.snapshot()) h->Invoke(this, loading.get());
  // Nothing is fetched, so a navigation that was not cancelled ends in success, with UNKNOWN as
  // the error status that goes with it.
  auto done = Ref<NavigationCompletedArgs>::adopt(
      new NavigationCompletedArgs(true, COREWEBVIEW2_WEB_ERROR_STATUS_UNKNOWN, id));
  for (auto& h : navigationCompleted_.snapshot()) h->Invoke(this, done.get());
  return false;
}

// Returns false without calling `done` when no filter fits. Otherwise it returns true and `done`
// gets the answer when the completion fires, which a deferral can put off until after this method
// has returned.
bool WebView::raiseWebResourceRequested(const ResourceRequest& request,
                                        std::function<void(nlohmann::json)> done) {
  bool filtered = false;
  // One fitting filter is enough, and the event is raised once however many fit.
  for (const Filter& f : filters_)
    filtered = filtered || (contextMatches(f.context, request.context) &&
                            filterMatches(f.pattern, request.uri));
  if (!filtered) return false;

  Ref<IStream> content;
  // A request without a body keeps a null stream. Otherwise SHCreateMemStream copies the bytes, so
  // the stream stays readable when a deferral outlives `request`.
  if (request.body) {
    content =
        Ref<IStream>::adopt(SHCreateMemStream(reinterpret_cast<const BYTE*>(request.body->data()),
                                              static_cast<UINT>(request.body->size())));
  }
  auto webRequest = Ref<WebResourceRequest>::adopt(
      new WebResourceRequest(request.uri, request.method, request.headers, std::move(content)));
  // The completion holds the arguments until it fires; then the cycle is gone.
  auto args = std::make_shared<Ref<WebResourceRequestedArgs>>();
  // Arguments and completion need each other: the arguments are built with the completion, whose
  // callback reads the arguments. The shared holder solves this by starting empty and being filled
  // right after the completion is made.
  auto completion = std::make_shared<EventCompletion>([args, done = std::move(done)] {
    ICoreWebView2WebResourceResponse* response = (*args)->response();
    // No response was set, so the caller gets a JSON null, distinct from both a described response
    // and the error object below.
    if (response == nullptr) {
      done(nullptr);
    } else if (auto* own = ownObject<WebResourceResponse>(response)) {
      done(own->describe());
    } else {
      done({{"error", "the response was not made by the environment"}});
    }
    *args = Ref<WebResourceRequestedArgs>();
  });
  *args = Ref<WebResourceRequestedArgs>::adopt(
      new WebResourceRequestedArgs(webRequest, request.context, completion));
  // A second reference for the loop: the callback empties the holder when the completion fires,
  // and the arguments must outlive the handlers that are using them.
  auto raised = *args;
  for (auto& h : webResourceRequested_.snapshot()) h->Invoke(this, raised.get());
  // Has to follow the loop, since until it returns a handler may still set the response or take a
  // deferral.
  completion->handlersReturned();
  return true;
}

// Works like raiseWebResourceRequested but without a filter, so the completion is told even when
// no handler is registered.
void WebView::raiseNewWindowRequested(const std::wstring& uri, bool userInitiated,
                                      std::function<void(NewWindowOutcome)> done) {
  auto args = std::make_shared<Ref<NewWindowRequestedArgs>>();
  auto completion = std::make_shared<EventCompletion>([args, done = std::move(done)] {
    // Both flags are read when the completion fires, so what a handler sets later under a deferral
    // counts. Emptying the holder afterwards breaks the cycle between arguments and completion.
    done({(*args)->handled(), (*args)->hasNewWindow()});
    *args = Ref<NewWindowRequestedArgs>();
  });
  *args = Ref<NewWindowRequestedArgs>::adopt(
      new NewWindowRequestedArgs(uri, userInitiated, completion));
  auto raised = *args;
  for (auto& h : newWindowRequested_.snapshot()) h->Invoke(this, raised.get());
  completion->handlersReturned();
}

// Hands one arguments object to the handlers in turn and returns how many were called; zero tells
// the caller that nobody was listening.
size_t WebView::raiseWebMessageReceived(const std::wstring& source, const std::wstring& json) {
  auto args = Ref<WebMessageReceivedArgs>::adopt(new WebMessageReceivedArgs(source, json));
  // Kept in a local copy, so the count returned matches the handlers called even if one of them
  // adds or removes a registration.
  auto handlers = webMessageReceived_.snapshot();
  for (auto& h : handlers) h->Invoke(this, args.get());
  return handlers.size();
}

}  // namespace kp::fake_webview2
