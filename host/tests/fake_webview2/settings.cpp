/*
 * Keeps the webview's on/off settings in one array and logs each access. Every COM getter and
 * setter forwards to get or put with the array index of its setting and its own name as text, and
 * those two do the recording and the storage. The values are only stored here; nothing in these
 * methods acts on them.
 */
#include "settings.h"

#include "recorded.h"

namespace kp::fake_webview2 {

// put_ is recorded as {name, value}; get_ as a plain call.
HRESULT Settings::get(Setting which, const char* method, BOOL* out) {
  // Recorded before the pointer check, so a call refused with E_POINTER shows in the log as well.
  record("ICoreWebView2Settings", method);
  if (out == nullptr) return E_POINTER;
  *out = values_[which];
  return S_OK;
}

HRESULT Settings::put(Setting which, const char* method, BOOL value) {
  // Skips the four characters of "put_", so "put_IsScriptEnabled" is logged with the name
  // "IsScriptEnabled". Any method name passed here must therefore start with that prefix.
  record("ICoreWebView2Settings", method, {{{"name", method + 4}, {"value", value != FALSE}}});
  // Any nonzero BOOL is stored as 1, so a put of 5 reads back as TRUE and compares equal to it.
  values_[which] = value != FALSE;
  return S_OK;
}

// The index and the name are given separately in each pair below. The index has to match between
// getter and setter, or a put would not be seen by its get.
HRESULT Settings::get_IsScriptEnabled(BOOL* out) {
  return get(kScript, "get_IsScriptEnabled", out);
}
HRESULT Settings::put_IsScriptEnabled(BOOL value) {
  return put(kScript, "put_IsScriptEnabled", value);
}
HRESULT Settings::get_IsWebMessageEnabled(BOOL* out) {
  return get(kWebMessage, "get_IsWebMessageEnabled", out);
}
HRESULT Settings::put_IsWebMessageEnabled(BOOL value) {
  return put(kWebMessage, "put_IsWebMessageEnabled", value);
}
HRESULT Settings::get_AreDefaultScriptDialogsEnabled(BOOL* out) {
  return get(kScriptDialogs, "get_AreDefaultScriptDialogsEnabled", out);
}
HRESULT Settings::put_AreDefaultScriptDialogsEnabled(BOOL value) {
  return put(kScriptDialogs, "put_AreDefaultScriptDialogsEnabled", value);
}
HRESULT Settings::get_IsStatusBarEnabled(BOOL* out) {
  return get(kStatusBar, "get_IsStatusBarEnabled", out);
}
HRESULT Settings::put_IsStatusBarEnabled(BOOL value) {
  return put(kStatusBar, "put_IsStatusBarEnabled", value);
}
HRESULT Settings::get_AreDevToolsEnabled(BOOL* out) {
  return get(kDevTools, "get_AreDevToolsEnabled", out);
}
HRESULT Settings::put_AreDevToolsEnabled(BOOL value) {
  return put(kDevTools, "put_AreDevToolsEnabled", value);
}
HRESULT Settings::get_AreDefaultContextMenusEnabled(BOOL* out) {
  return get(kContextMenus, "get_AreDefaultContextMenusEnabled", out);
}
HRESULT Settings::put_AreDefaultContextMenusEnabled(BOOL value) {
  return put(kContextMenus, "put_AreDefaultContextMenusEnabled", value);
}
HRESULT Settings::get_AreHostObjectsAllowed(BOOL* out) {
  return get(kHostObjects, "get_AreHostObjectsAllowed", out);
}
HRESULT Settings::put_AreHostObjectsAllowed(BOOL value) {
  return put(kHostObjects, "put_AreHostObjectsAllowed", value);
}
HRESULT Settings::get_IsZoomControlEnabled(BOOL* out) {
  return get(kZoomControl, "get_IsZoomControlEnabled", out);
}
HRESULT Settings::put_IsZoomControlEnabled(BOOL value) {
  return put(kZoomControl, "put_IsZoomControlEnabled", value);
}
HRESULT Settings::get_IsBuiltInErrorPageEnabled(BOOL* out) {
  return get(kErrorPage, "get_IsBuiltInErrorPageEnabled", out);
}
HRESULT Settings::put_IsBuiltInErrorPageEnabled(BOOL value) {
  return put(kErrorPage, "put_IsBuiltInErrorPageEnabled", value);
}

}  // namespace kp::fake_webview2
