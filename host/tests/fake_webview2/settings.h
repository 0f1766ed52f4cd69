// The webview's settings: every value starts at the runtime's default (TRUE)
// and keeps what the host puts.
#pragma once

#include "com_object.h"
#include "webview2_declarations.h"

namespace kp::fake_webview2 {

// One object holds the state of all settings, so a put is seen by later gets on the same object.
// The public methods differ only in the index and name they pass to the private get and put.
class Settings final : public ComObject<ICoreWebView2Settings, IID_ICoreWebView2Settings> {
 public:
  HRESULT STDMETHODCALLTYPE get_IsScriptEnabled(BOOL* out) override;
  HRESULT STDMETHODCALLTYPE put_IsScriptEnabled(BOOL value) override;
  HRESULT STDMETHODCALLTYPE get_IsWebMessageEnabled(BOOL* out) override;
  HRESULT STDMETHODCALLTYPE put_IsWebMessageEnabled(BOOL value) override;
  HRESULT STDMETHODCALLTYPE get_AreDefaultScriptDialogsEnabled(BOOL* out) override;
  HRESULT STDMETHODCALLTYPE put_AreDefaultScriptDialogsEnabled(BOOL value) override;
  HRESULT STDMETHODCALLTYPE get_IsStatusBarEnabled(BOOL* out) override;
  HRESULT STDMETHODCALLTYPE put_IsStatusBarEnabled(BOOL value) override;
  HRESULT STDMETHODCALLTYPE get_AreDevToolsEnabled(BOOL* out) override;
  HRESULT STDMETHODCALLTYPE put_AreDevToolsEnabled(BOOL value) override;
  HRESULT STDMETHODCALLTYPE get_AreDefaultContextMenusEnabled(BOOL* out) override;
  HRESULT STDMETHODCALLTYPE put_AreDefaultContextMenusEnabled(BOOL value) override;
  HRESULT STDMETHODCALLTYPE get_AreHostObjectsAllowed(BOOL* out) override;
  HRESULT STDMETHODCALLTYPE put_AreHostObjectsAllowed(BOOL value) override;
  HRESULT STDMETHODCALLTYPE get_IsZoomControlEnabled(BOOL* out) override;
  HRESULT STDMETHODCALLTYPE put_IsZoomControlEnabled(BOOL value) override;
  HRESULT STDMETHODCALLTYPE get_IsBuiltInErrorPageEnabled(BOOL* out) override;
  HRESULT STDMETHODCALLTYPE put_IsBuiltInErrorPageEnabled(BOOL value) override;

 private:
  // Indexes into values_, counted from 0 without gaps.
  enum Setting {
    kScript,
    kWebMessage,
    kScriptDialogs,
    kStatusBar,
    kDevTools,
    kContextMenus,
    kHostObjects,
    kZoomControl,
    kErrorPage,
    // Stays last: its value, 9, is the number of settings and the size of values_.
    kCount
  };
  HRESULT get(Setting which, const char* method, BOOL* out);
  // The method name must begin with "put_", which is cut off for the log.
  HRESULT put(Setting which, const char* method, BOOL value);
  // One TRUE for each setting. A setting added to the enum without another TRUE here would start
  // as FALSE, since missing initializers are zero.
  BOOL values_[kCount] = {TRUE, TRUE, TRUE, TRUE, TRUE, TRUE, TRUE, TRUE, TRUE};
};

}  // namespace kp::fake_webview2
