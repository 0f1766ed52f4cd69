// The webview (ICoreWebView2 alone: the oldest runtime's interface, so a host
// that works here asks for nothing newer without a fallback). It records what
// the host does and raises the events the control port asks for.
#pragma once

#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "com_object.h"
#include "event_handlers.h"
#include "http_headers.h"
#include "settings.h"
#include "webview2_declarations.h"

namespace kp::fake_webview2 {

// A request as the control port describes it, before any filter is applied.
struct ResourceRequest {
  // Wide text, as the COM interface passes its strings, while the body below is bytes.
  std::wstring uri;
  std::wstring method = L"GET";
  HeaderList headers;
  // No value means the request has no body at all, which is different from a body that is present
  // but empty.
  std::optional<std::string> body;
  // A request counts as a fetch unless the control port says otherwise. Registered filters carry a
  // context as well as a pattern, so this value matters as much as the URI when a test expects the
  // event to be raised.
  COREWEBVIEW2_WEB_RESOURCE_CONTEXT context = COREWEBVIEW2_WEB_RESOURCE_CONTEXT_FETCH;
};

// What `raiseNewWindowRequested` passes to its `done` callback. Both flags start false, so an
// outcome that nothing fills in reads as a request left unhandled with no window supplied.
struct NewWindowOutcome {
  bool handled = false;
  bool newWindow = false;
};

// `*` in a filter matches any run of characters; everything else itself.
bool filterMatches(std::wstring_view pattern, std::wstring_view uri);

// One reference-counted object with two sides: the host calls the COM methods, and the control
// port calls the raise and run methods further down. An `add_` method puts a handler in the list
// for its event, and raising that event goes through the same list. The lists and flags carry no
// lock, so both sides have to stay on the UI thread.
class WebView final : public ComObject<ICoreWebView2, IID_ICoreWebView2> {
 public:
  WebView();

  // By COM convention the caller receives its own reference and has to release it; the webview
  // keeps its own in `settings_`.
  HRESULT STDMETHODCALLTYPE get_Settings(ICoreWebView2Settings** out) override;
  // Strings handed out through an `LPWSTR*` belong to the caller, which frees them with
  // `CoTaskMemFree`, so they have to be allocated with the matching allocator.
  HRESULT STDMETHODCALLTYPE get_Source(LPWSTR* out) override;
  HRESULT STDMETHODCALLTYPE Navigate(LPCWSTR uri) override;
  HRESULT STDMETHODCALLTYPE NavigateToString(LPCWSTR html) override;
  // The id of the new script reaches the host only through the completion handler. It is the same
  // id that `RemoveScriptToExecuteOnDocumentCreated` expects later, so a host that wants to remove
  // a script has to keep it.
  HRESULT STDMETHODCALLTYPE AddScriptToExecuteOnDocumentCreated(
      LPCWSTR script,
      ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler* handler) override;
  HRESULT STDMETHODCALLTYPE RemoveScriptToExecuteOnDocumentCreated(LPCWSTR id) override;
  // In the WebView2 contract the handler receives the result as JSON text: a script that yields
  // the string `a` gives three characters, quotes included.
  HRESULT STDMETHODCALLTYPE
  ExecuteScript(LPCWSTR script, ICoreWebView2ExecuteScriptCompletedHandler* handler) override;
  // The image goes into the caller's stream, and by the interface's contract it is complete only
  // once the handler has been invoked.
  HRESULT STDMETHODCALLTYPE
  CapturePreview(COREWEBVIEW2_CAPTURE_PREVIEW_IMAGE_FORMAT format, IStream* stream,
                 ICoreWebView2CapturePreviewCompletedHandler* handler) override;
  HRESULT STDMETHODCALLTYPE Reload() override;
  // The two post methods differ in what a page reads by the interface's contract. The text
  // `{"a":1}` arrives as an object with a member `a` through this one, and as a string of seven
  // characters through `PostWebMessageAsString`.
  HRESULT STDMETHODCALLTYPE PostWebMessageAsJson(LPCWSTR json) override;
  HRESULT STDMETHODCALLTYPE PostWebMessageAsString(LPCWSTR text) override;
  HRESULT STDMETHODCALLTYPE CallDevToolsProtocolMethod(
      LPCWSTR method, LPCWSTR params,
      ICoreWebView2CallDevToolsProtocolMethodCompletedHandler* handler) override;
  HRESULT STDMETHODCALLTYPE get_BrowserProcessId(UINT32* out) override;
  HRESULT STDMETHODCALLTYPE get_CanGoBack(BOOL* out) override;
  HRESULT STDMETHODCALLTYPE get_CanGoForward(BOOL* out) override;
  HRESULT STDMETHODCALLTYPE GoBack() override;
  HRESULT STDMETHODCALLTYPE GoForward() override;
  HRESULT STDMETHODCALLTYPE GetDevToolsProtocolEventReceiver(
      LPCWSTR event, ICoreWebView2DevToolsProtocolEventReceiver** out) override;
  HRESULT STDMETHODCALLTYPE Stop() override;
  HRESULT STDMETHODCALLTYPE get_DocumentTitle(LPWSTR* out) override;
  HRESULT STDMETHODCALLTYPE AddHostObjectToScript(LPCWSTR name, VARIANT* object) override;
  HRESULT STDMETHODCALLTYPE RemoveHostObjectFromScript(LPCWSTR name) override;
  HRESULT STDMETHODCALLTYPE OpenDevToolsWindow() override;
  HRESULT STDMETHODCALLTYPE get_ContainsFullScreenElement(BOOL* out) override;
  // Adding a handler for `WebResourceRequested` is not enough to see requests: the event is raised
  // only for those that match a filter added here.
  HRESULT STDMETHODCALLTYPE AddWebResourceRequestedFilter(
      const LPCWSTR uri, const COREWEBVIEW2_WEB_RESOURCE_CONTEXT context) override;
  // Takes the same pattern and context pair as the add method, because filters have no token or id
  // of their own.
  HRESULT STDMETHODCALLTYPE RemoveWebResourceRequestedFilter(
      const LPCWSTR uri, const COREWEBVIEW2_WEB_RESOURCE_CONTEXT context) override;
  // The token written here is the only way to name this registration again, and
  // `remove_NavigationStarting` takes it back. The other event pairs below follow the same
  // pattern.
  HRESULT STDMETHODCALLTYPE add_NavigationStarting(
      ICoreWebView2NavigationStartingEventHandler* handler, EventRegistrationToken* token) override;
  HRESULT STDMETHODCALLTYPE remove_NavigationStarting(EventRegistrationToken token) override;
  HRESULT STDMETHODCALLTYPE add_ContentLoading(ICoreWebView2ContentLoadingEventHandler* handler,
                                               EventRegistrationToken* token) override;
  HRESULT STDMETHODCALLTYPE remove_ContentLoading(EventRegistrationToken token) override;
  HRESULT STDMETHODCALLTYPE add_SourceChanged(ICoreWebView2SourceChangedEventHandler* handler,
                                              EventRegistrationToken* token) override;
  HRESULT STDMETHODCALLTYPE remove_SourceChanged(EventRegistrationToken token) override;
  HRESULT STDMETHODCALLTYPE add_HistoryChanged(ICoreWebView2HistoryChangedEventHandler* handler,
                                               EventRegistrationToken* token) override;
  HRESULT STDMETHODCALLTYPE remove_HistoryChanged(EventRegistrationToken token) override;
  HRESULT STDMETHODCALLTYPE
  add_NavigationCompleted(ICoreWebView2NavigationCompletedEventHandler* handler,
                          EventRegistrationToken* token) override;
  HRESULT STDMETHODCALLTYPE remove_NavigationCompleted(EventRegistrationToken token) override;
  // Uses the same handler type as the top-level `add_NavigationStarting`. Only the separate list
  // keeps frame events from reaching top-level handlers.
  HRESULT STDMETHODCALLTYPE add_FrameNavigationStarting(
      ICoreWebView2NavigationStartingEventHandler* handler, EventRegistrationToken* token) override;
  HRESULT STDMETHODCALLTYPE remove_FrameNavigationStarting(EventRegistrationToken token) override;
  HRESULT STDMETHODCALLTYPE
  add_FrameNavigationCompleted(ICoreWebView2NavigationCompletedEventHandler* handler,
                               EventRegistrationToken* token) override;
  HRESULT STDMETHODCALLTYPE remove_FrameNavigationCompleted(EventRegistrationToken token) override;
  HRESULT STDMETHODCALLTYPE
  add_ScriptDialogOpening(ICoreWebView2ScriptDialogOpeningEventHandler* handler,
                          EventRegistrationToken* token) override;
  HRESULT STDMETHODCALLTYPE remove_ScriptDialogOpening(EventRegistrationToken token) override;
  HRESULT STDMETHODCALLTYPE
  add_PermissionRequested(ICoreWebView2PermissionRequestedEventHandler* handler,
                          EventRegistrationToken* token) override;
  HRESULT STDMETHODCALLTYPE remove_PermissionRequested(EventRegistrationToken token) override;
  HRESULT STDMETHODCALLTYPE add_ProcessFailed(ICoreWebView2ProcessFailedEventHandler* handler,
                                              EventRegistrationToken* token) override;
  HRESULT STDMETHODCALLTYPE remove_ProcessFailed(EventRegistrationToken token) override;
  HRESULT STDMETHODCALLTYPE add_WebMessageReceived(
      ICoreWebView2WebMessageReceivedEventHandler* handler, EventRegistrationToken* token) override;
  HRESULT STDMETHODCALLTYPE remove_WebMessageReceived(EventRegistrationToken token) override;
  HRESULT STDMETHODCALLTYPE add_NewWindowRequested(
      ICoreWebView2NewWindowRequestedEventHandler* handler, EventRegistrationToken* token) override;
  HRESULT STDMETHODCALLTYPE remove_NewWindowRequested(EventRegistrationToken token) override;
  HRESULT STDMETHODCALLTYPE
  add_DocumentTitleChanged(ICoreWebView2DocumentTitleChangedEventHandler* handler,
                           EventRegistrationToken* token) override;
  HRESULT STDMETHODCALLTYPE remove_DocumentTitleChanged(EventRegistrationToken token) override;
  HRESULT STDMETHODCALLTYPE add_ContainsFullScreenElementChanged(
      ICoreWebView2ContainsFullScreenElementChangedEventHandler* handler,
      EventRegistrationToken* token) override;
  HRESULT STDMETHODCALLTYPE
  remove_ContainsFullScreenElementChanged(EventRegistrationToken token) override;
  HRESULT STDMETHODCALLTYPE
  add_WebResourceRequested(ICoreWebView2WebResourceRequestedEventHandler* handler,
                           EventRegistrationToken* token) override;
  HRESULT STDMETHODCALLTYPE remove_WebResourceRequested(EventRegistrationToken token) override;
  HRESULT STDMETHODCALLTYPE
  add_WindowCloseRequested(ICoreWebView2WindowCloseRequestedEventHandler* handler,
                           EventRegistrationToken* token) override;
  HRESULT STDMETHODCALLTYPE remove_WindowCloseRequested(EventRegistrationToken token) override;
  // What the control port drives; all on the UI thread.

  // The navigation events in the runtime's order; true when a handler cancelled.
  bool runNavigation(const std::wstring& uri, bool userInitiated, bool redirected);
  // False when no filter matches (no event is raised). Otherwise raises
  // WebResourceRequested and calls `done` with the response the host put (null
  // when none) once every handler returned and every deferral completed.
  bool raiseWebResourceRequested(const ResourceRequest& request,
                                 std::function<void(nlohmann::json)> done);
  // The outcome comes through `done`, not as a return value, so a caller must not count on having
  // it when this call returns. Whatever `done` captures has to live until it runs.
  void raiseNewWindowRequested(const std::wstring& uri, bool userInitiated,
                               std::function<void(NewWindowOutcome)> done);
  // The number of handlers invoked.
  size_t raiseWebMessageReceived(const std::wstring& source, const std::wstring& json);
  // A reference to the live member, so it shows later changes and is valid only as long as the
  // webview. Copy it to compare the source before and after a navigation.
  const std::wstring& source() const { return source_; }
  // After the controller closed, every method fails with E_FAIL (and is still recorded).
  void close() { closed_ = true; }
  // Closing is one-way: nothing declared here opens the webview again. The object itself stays
  // alive while references to it remain, which is what lets late calls fail in an orderly way.
  bool closed() const { return closed_; }

 private:
  // Records the call; false once closed.
  bool live(const char* method, nlohmann::json args = nlohmann::json::array());

  // The pair that a request is tested against: the pattern goes with its URI, and the context with
  // its kind of resource.
  struct Filter {
    std::wstring pattern;
    COREWEBVIEW2_WEB_RESOURCE_CONTEXT context;
  };

  // Holds a reference for the whole life of the webview, so the settings object does not depend on
  // the host keeping the pointer it was given.
  Ref<Settings> settings_;
  // The address the real control also reports before its first navigation.
  std::wstring source_ = L"about:blank";
  std::wstring title_;
  // Iteration follows the text order of the keys, not the order of insertion: a key `10` comes
  // before a key `2`. Code that needs the order of registration cannot take it from this map.
  std::map<std::wstring, std::wstring> scripts_;
  int lastScriptId_ = 0;
  // Navigation ids are 64-bit in the interface. A host uses them to match the starting, content
  // loading and completed events of one navigation, so two navigations must not share one.
  UINT64 lastNavigationId_ = 0;
  // A vector keeps the order of adding and can hold the same pair more than once.
  std::vector<Filter> filters_;
  // A flag and not a teardown: calls after closing still have to reach this object to be recorded
  // and refused.
  bool closed_ = false;
  // One list for each event. The handler type alone does not tell them apart, since the frame
  // lists below share their types with the top-level ones, and using the wrong list would still
  // compile.
  EventHandlers<ICoreWebView2NavigationStartingEventHandler> navigationStarting_;
  EventHandlers<ICoreWebView2ContentLoadingEventHandler> contentLoading_;
  EventHandlers<ICoreWebView2SourceChangedEventHandler> sourceChanged_;
  EventHandlers<ICoreWebView2HistoryChangedEventHandler> historyChanged_;
  EventHandlers<ICoreWebView2NavigationCompletedEventHandler> navigationCompleted_;
  EventHandlers<ICoreWebView2NavigationStartingEventHandler> frameNavigationStarting_;
  EventHandlers<ICoreWebView2NavigationCompletedEventHandler> frameNavigationCompleted_;
  EventHandlers<ICoreWebView2ScriptDialogOpeningEventHandler> scriptDialogOpening_;
  EventHandlers<ICoreWebView2PermissionRequestedEventHandler> permissionRequested_;
  EventHandlers<ICoreWebView2ProcessFailedEventHandler> processFailed_;
  EventHandlers<ICoreWebView2WebMessageReceivedEventHandler> webMessageReceived_;
  EventHandlers<ICoreWebView2NewWindowRequestedEventHandler> newWindowRequested_;
  EventHandlers<ICoreWebView2DocumentTitleChangedEventHandler> documentTitleChanged_;
  EventHandlers<ICoreWebView2ContainsFullScreenElementChangedEventHandler>
      containsFullScreenElementChanged_;
  EventHandlers<ICoreWebView2WebResourceRequestedEventHandler> webResourceRequested_;
  EventHandlers<ICoreWebView2WindowCloseRequestedEventHandler> windowCloseRequested_;
};

}  // namespace kp::fake_webview2
