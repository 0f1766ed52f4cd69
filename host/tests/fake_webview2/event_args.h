// The arguments of the navigation, new-window and web-message events.
#pragma once

#include <memory>
#include <string>

#include "com_object.h"
#include "deferral.h"
#include "webview2_declarations.h"

namespace kp::fake_webview2 {

// One navigation about to begin. All but the cancel flag is fixed at construction; the flag has
// its final value only when the last handler has returned.
class NavigationStartingArgs final
    : public ComObject<ICoreWebView2NavigationStartingEventArgs,
                       IID_ICoreWebView2NavigationStartingEventArgs> {
 public:
  NavigationStartingArgs(std::wstring uri, bool userInitiated, bool redirected, UINT64 id)
      : uri_(std::move(uri)), userInitiated_(userInitiated), redirected_(redirected), id_(id) {}
  HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* out) override;
  HRESULT STDMETHODCALLTYPE get_IsUserInitiated(BOOL* out) override;
  HRESULT STDMETHODCALLTYPE get_IsRedirected(BOOL* out) override;
  HRESULT STDMETHODCALLTYPE get_RequestHeaders(ICoreWebView2HttpRequestHeaders** out) override;
  HRESULT STDMETHODCALLTYPE get_Cancel(BOOL* out) override;
  HRESULT STDMETHODCALLTYPE put_Cancel(BOOL cancel) override;
  HRESULT STDMETHODCALLTYPE get_NavigationId(UINT64* out) override;
  // Unlike get_Cancel this records nothing, so a check made by the fake itself does not appear
  // among the host's calls.
  bool cancelled() const { return cancel_; }

 private:
  std::wstring uri_;
  bool userInitiated_;
  bool redirected_;
  // The content-loading and completed arguments of the same navigation need the same id, as hosts
  // use it to match the events.
  UINT64 id_;
  bool cancel_ = false;
};

// Has no fields, because its one answer is a constant.
class SourceChangedArgs final : public ComObject<ICoreWebView2SourceChangedEventArgs,
                                                 IID_ICoreWebView2SourceChangedEventArgs> {
 public:
  HRESULT STDMETHODCALLTYPE get_IsNewDocument(BOOL* out) override;
};

// Only the id differs between instances; the error-page answer is a constant.
class ContentLoadingArgs final : public ComObject<ICoreWebView2ContentLoadingEventArgs,
                                                  IID_ICoreWebView2ContentLoadingEventArgs> {
 public:
  explicit ContentLoadingArgs(UINT64 id) : id_(id) {}
  HRESULT STDMETHODCALLTYPE get_IsErrorPage(BOOL* out) override;
  HRESULT STDMETHODCALLTYPE get_NavigationId(UINT64* out) override;

 private:
  UINT64 id_;
};

class NavigationCompletedArgs final
    : public ComObject<ICoreWebView2NavigationCompletedEventArgs,
                       IID_ICoreWebView2NavigationCompletedEventArgs> {
 public:
  // The success flag and the status are not checked against each other, so the caller has to pass
  // a pair that agrees.
  NavigationCompletedArgs(bool success, COREWEBVIEW2_WEB_ERROR_STATUS status, UINT64 id)
      : success_(success), status_(status), id_(id) {}
  HRESULT STDMETHODCALLTYPE get_IsSuccess(BOOL* out) override;
  HRESULT STDMETHODCALLTYPE get_WebErrorStatus(COREWEBVIEW2_WEB_ERROR_STATUS* out) override;
  HRESULT STDMETHODCALLTYPE get_NavigationId(UINT64* out) override;

 private:
  bool success_;
  COREWEBVIEW2_WEB_ERROR_STATUS status_;
  UINT64 id_;
};

// A request for a new window, which the handler may settle at once or later under a deferral. The
// decision should therefore be read when the completion fires, not when the handlers return: a
// deferred handler may call put_Handled or put_NewWindow in between.
class NewWindowRequestedArgs final
    : public ComObject<ICoreWebView2NewWindowRequestedEventArgs,
                       IID_ICoreWebView2NewWindowRequestedEventArgs> {
 public:
  NewWindowRequestedArgs(std::wstring uri, bool userInitiated,
                         std::shared_ptr<EventCompletion> completion)
      : uri_(std::move(uri)), userInitiated_(userInitiated), completion_(std::move(completion)) {}
  HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* out) override;
  HRESULT STDMETHODCALLTYPE put_NewWindow(ICoreWebView2* window) override;
  HRESULT STDMETHODCALLTYPE get_NewWindow(ICoreWebView2** out) override;
  HRESULT STDMETHODCALLTYPE put_Handled(BOOL handled) override;
  HRESULT STDMETHODCALLTYPE get_Handled(BOOL* out) override;
  HRESULT STDMETHODCALLTYPE get_IsUserInitiated(BOOL* out) override;
  HRESULT STDMETHODCALLTYPE GetDeferral(ICoreWebView2Deferral** out) override;
  HRESULT STDMETHODCALLTYPE get_WindowFeatures(ICoreWebView2WindowFeatures** out) override;
  bool handled() const { return handled_; }
  // Tells only whether a window is held; the interface itself comes from get_NewWindow, which
  // records the call.
  bool hasNewWindow() const { return static_cast<bool>(newWindow_); }

 private:
  std::wstring uri_;
  bool userInitiated_;
  // Shared with every deferral taken from these arguments, so the count stays valid even if a
  // deferral outlives them.
  std::shared_ptr<EventCompletion> completion_;
  bool handled_ = false;
  // Empty until the handler puts a window, then held for as long as these arguments live or until
  // another is put.
  Ref<ICoreWebView2> newWindow_;
};

// Both texts are fixed at construction. The string form of the message is worked out anew on each
// request and not stored, so repeated calls give the same result.
class WebMessageReceivedArgs final
    : public ComObject<ICoreWebView2WebMessageReceivedEventArgs,
                       IID_ICoreWebView2WebMessageReceivedEventArgs> {
 public:
  // `json` is the message as JSON text, as the page posted it.
  WebMessageReceivedArgs(std::wstring source, std::wstring json)
      : source_(std::move(source)), json_(std::move(json)) {}
  HRESULT STDMETHODCALLTYPE get_Source(LPWSTR* out) override;
  HRESULT STDMETHODCALLTYPE get_WebMessageAsJson(LPWSTR* out) override;
  HRESULT STDMETHODCALLTYPE TryGetWebMessageAsString(LPWSTR* out) override;

 private:
  std::wstring source_;
  // Not checked when stored: text that is no valid JSON still comes out of get_WebMessageAsJson as
  // it is, and is refused only by TryGetWebMessageAsString.
  std::wstring json_;
};

}  // namespace kp::fake_webview2
