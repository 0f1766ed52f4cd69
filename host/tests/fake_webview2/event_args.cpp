/*
 * Implements the objects through which the host's handlers read an event and answer it. A getter
 * records the call and copies a stored value out; a setter records it and keeps the handler's
 * decision, which the code raising the event can read through accessors such as cancelled() and
 * handled(). A new-window request can also be held open after its handler has returned, by means
 * of a deferral.
 */
#include "event_args.h"

#include <nlohmann/json.hpp>

#include "recorded.h"
#include "text.h"

namespace kp::fake_webview2 {
namespace {

constexpr char kStarting[] = "ICoreWebView2NavigationStartingEventArgs";
constexpr char kSource[] = "ICoreWebView2SourceChangedEventArgs";
constexpr char kContent[] = "ICoreWebView2ContentLoadingEventArgs";
constexpr char kCompleted[] = "ICoreWebView2NavigationCompletedEventArgs";
constexpr char kNewWindow[] = "ICoreWebView2NewWindowRequestedEventArgs";
constexpr char kMessage[] = "ICoreWebView2WebMessageReceivedEventArgs";

// Writes one value through an out pointer and refuses null. Callers holding a bool name BOOL
// explicitly, because bool and BOOL* would make the compiler deduce two different types for T.
template <typename T>
HRESULT give(T value, T* out) {
  if (out == nullptr) return E_POINTER;
  *out = value;
  return S_OK;
}

}  // namespace

HRESULT NavigationStartingArgs::get_Uri(LPWSTR* out) {
  record(kStarting, "get_Uri");
  return taskString(uri_, out);
}
HRESULT NavigationStartingArgs::get_IsUserInitiated(BOOL* out) {
  record(kStarting, "get_IsUserInitiated");
  return give<BOOL>(userInitiated_, out);
}
HRESULT NavigationStartingArgs::get_IsRedirected(BOOL* out) {
  record(kStarting, "get_IsRedirected");
  return give<BOOL>(redirected_, out);
}
HRESULT NavigationStartingArgs::get_RequestHeaders(ICoreWebView2HttpRequestHeaders** out) {
  // Nulled before the refusal, so a caller that overlooks the HRESULT is not left with a garbage
  // pointer.
  if (out != nullptr) *out = nullptr;
  return notImplemented(kStarting, "get_RequestHeaders");
}
HRESULT NavigationStartingArgs::get_Cancel(BOOL* out) {
  record(kStarting, "get_Cancel");
  return give<BOOL>(cancel_, out);
}
HRESULT NavigationStartingArgs::put_Cancel(BOOL cancel) {
  record(kStarting, "put_Cancel", {cancel != FALSE});
  // Any nonzero BOOL counts as true, and the last call wins, so a later handler can take a
  // cancellation back.
  cancel_ = cancel != FALSE;
  return S_OK;
}
HRESULT NavigationStartingArgs::get_NavigationId(UINT64* out) {
  record(kStarting, "get_NavigationId");
  return give(id_, out);
}

HRESULT SourceChangedArgs::get_IsNewDocument(BOOL* out) {
  record(kSource, "get_IsNewDocument");
  // A fixed answer: each source change is reported as one to a new document.
  return give<BOOL>(TRUE, out);
}

HRESULT ContentLoadingArgs::get_IsErrorPage(BOOL* out) {
  record(kContent, "get_IsErrorPage");
  // Also fixed: a failed navigation shows in NavigationCompletedArgs, not here.
  return give<BOOL>(FALSE, out);
}
HRESULT ContentLoadingArgs::get_NavigationId(UINT64* out) {
  record(kContent, "get_NavigationId");
  return give(id_, out);
}

HRESULT NavigationCompletedArgs::get_IsSuccess(BOOL* out) {
  record(kCompleted, "get_IsSuccess");
  return give<BOOL>(success_, out);
}
HRESULT NavigationCompletedArgs::get_WebErrorStatus(COREWEBVIEW2_WEB_ERROR_STATUS* out) {
  record(kCompleted, "get_WebErrorStatus");
  return give(status_, out);
}
HRESULT NavigationCompletedArgs::get_NavigationId(UINT64* out) {
  record(kCompleted, "get_NavigationId");
  return give(id_, out);
}

HRESULT NewWindowRequestedArgs::get_Uri(LPWSTR* out) {
  record(kNewWindow, "get_Uri");
  return taskString(uri_, out);
}
HRESULT NewWindowRequestedArgs::put_NewWindow(ICoreWebView2* window) {
  // The record tells whether a window was given, not which one.
  record(kNewWindow, "put_NewWindow", {window != nullptr});
  // Retained because the handler may release its own reference before the event is done.
  newWindow_ = Ref<ICoreWebView2>::retain(window);
  return S_OK;
}
HRESULT NewWindowRequestedArgs::get_NewWindow(ICoreWebView2** out) {
  record(kNewWindow, "get_NewWindow");
  return newWindow_.copyTo(out);
}
HRESULT NewWindowRequestedArgs::put_Handled(BOOL handled) {
  record(kNewWindow, "put_Handled", {handled != FALSE});
  handled_ = handled != FALSE;
  return S_OK;
}
HRESULT NewWindowRequestedArgs::get_Handled(BOOL* out) {
  record(kNewWindow, "get_Handled");
  return give<BOOL>(handled_, out);
}
HRESULT NewWindowRequestedArgs::get_IsUserInitiated(BOOL* out) {
  record(kNewWindow, "get_IsUserInitiated");
  return give<BOOL>(userInitiated_, out);
}
HRESULT NewWindowRequestedArgs::GetDeferral(ICoreWebView2Deferral** out) {
  record(kNewWindow, "GetDeferral");
  // Each call makes a separate deferral, and the event waits for all of them. Arguments built
  // without a completion answer E_FAIL.
  return takeDeferral(completion_, out);
}
HRESULT NewWindowRequestedArgs::get_WindowFeatures(ICoreWebView2WindowFeatures** out) {
  if (out != nullptr) *out = nullptr;
  return notImplemented(kNewWindow, "get_WindowFeatures");
}

HRESULT WebMessageReceivedArgs::get_Source(LPWSTR* out) {
  record(kMessage, "get_Source");
  return taskString(source_, out);
}
HRESULT WebMessageReceivedArgs::get_WebMessageAsJson(LPWSTR* out) {
  record(kMessage, "get_WebMessageAsJson");
  // Gives the JSON text unchanged, so a string message keeps its quotes: "hi" comes out with them
  // here and without them from TryGetWebMessageAsString.
  return taskString(json_, out);
}
HRESULT WebMessageReceivedArgs::TryGetWebMessageAsString(LPWSTR* out) {
  record(kMessage, "TryGetWebMessageAsString");
  if (out == nullptr) return E_POINTER;
  *out = nullptr;
  // Only a message that is a JSON string has a string form, like the runtime's E_INVALIDARG.
  auto parsed = nlohmann::json::parse(utf8(json_), nullptr, false);
  // Malformed text ends here too, since the parser was told not to throw and returns a discarded
  // value, which is no string. So 5 and {"a":1} give E_INVALIDARG.
  if (!parsed.is_string()) return E_INVALIDARG;
  // The parsed value is UTF-8 and has its escapes resolved, so "a\tb" reaches the caller with a
  // real tab.
  return taskString(wide(parsed.get<std::string>()), out);
}

}  // namespace kp::fake_webview2
