// The environment the loader's entry points create, and the latest controller
// it made (the one the control port drives).
#pragma once

#include <string>

#include "com_object.h"
#include "controller.h"
#include "webview2_declarations.h"

namespace kp::fake_webview2 {

inline constexpr wchar_t kBrowserVersion[] = L"120.0.0.0";

class Environment final : public ComObject<ICoreWebView2Environment, IID_ICoreWebView2Environment> {
 public:
  HRESULT STDMETHODCALLTYPE CreateCoreWebView2Controller(
      HWND parent, ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* handler) override;
  HRESULT STDMETHODCALLTYPE
  CreateWebResourceResponse(IStream* content, int status, LPCWSTR reason, LPCWSTR headers,
                            ICoreWebView2WebResourceResponse** out) override;
  HRESULT STDMETHODCALLTYPE get_BrowserVersionString(LPWSTR* out) override;
  HRESULT STDMETHODCALLTYPE
  add_NewBrowserVersionAvailable(ICoreWebView2NewBrowserVersionAvailableEventHandler* handler,
                                 EventRegistrationToken* token) override;
  HRESULT STDMETHODCALLTYPE
  remove_NewBrowserVersionAvailable(EventRegistrationToken token) override;
};

// The latest controller made, or null (UI thread only).
Controller* currentController();
// Readable from any thread.
bool controllerExists();

}  // namespace kp::fake_webview2
