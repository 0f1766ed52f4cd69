/*
 * Plays the controller over a real child window: a call is recorded, then state kept in the object
 * is read or changed and mirrored to that window. Most methods go through live, which records
 * before it looks at the closed flag, so calls made too late still show in the record. Handlers
 * are kept in one list per event, and put_ZoomFactor raises its event directly. Close shuts the
 * webview and destroys the child window, while windowFacts gathers what a test can check about the
 * host's top-level window and this child.
 */
#include "controller.h"

#include "recorded.h"
#include "text.h"

namespace kp::fake_webview2 {
namespace {

constexpr char kName[] = "ICoreWebView2Controller";
constexpr char kName2[] = "ICoreWebView2Controller2";
constexpr wchar_t kBrowserClass[] = L"KestrelPadFakeBrowserWindow";

// Finds the module from an address inside it, so the window class is registered for this module
// and not for the host's executable. The reference count is left alone, so there is nothing to
// free.
HMODULE thisModule() {
  HMODULE module = nullptr;
  GetModuleHandleExW(
      GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
      reinterpret_cast<LPCWSTR>(&thisModule), &module);
  return module;
}

// The window starts with an empty size and covers nothing until put_Bounds moves it. If creation
// fails, null is kept in browser_, and the methods that use the window test for that.
HWND makeBrowserWindow(HWND parent) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = DefWindowProcW;
  wc.hInstance = thisModule();
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  wc.lpszClassName = kBrowserClass;
  RegisterClassExW(&wc);  // fails harmlessly when already registered
  return CreateWindowExW(0, kBrowserClass, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 0, 0, 0, 0,
                         parent, nullptr, wc.hInstance, nullptr);
}

nlohmann::json rectJson(const RECT& r) { return arg(r); }

}  // namespace

Controller::Controller(HWND parent)
    : webview_(Ref<WebView>::adopt(new WebView)),
      parent_(parent),
      browser_(makeBrowserWindow(parent)) {}

Controller::~Controller() {
  // Destroying the parent destroys its children too, so the handle may already be stale here.
  if (browser_ != nullptr && IsWindow(browser_)) DestroyWindow(browser_);
}

bool Controller::live(const char* method, nlohmann::json args) {
  record(kName, method, std::move(args));
  return !closed_;
}

HRESULT Controller::get_IsVisible(BOOL* out) {
  if (!live("get_IsVisible")) return E_FAIL;
  if (out == nullptr) return E_POINTER;
  *out = visible_;
  return S_OK;
}

HRESULT Controller::put_IsVisible(BOOL visible) {
  if (!live("put_IsVisible", {visible != FALSE})) return E_FAIL;
  visible_ = visible != FALSE;
  // SW_SHOWNA shows the window without activating it, so the host's active window stays as it is.
  if (browser_ != nullptr) ShowWindow(browser_, visible_ ? SW_SHOWNA : SW_HIDE);
  return S_OK;
}

HRESULT Controller::get_Bounds(RECT* out) {
  if (!live("get_Bounds")) return E_FAIL;
  if (out == nullptr) return E_POINTER;
  *out = bounds_;
  return S_OK;
}

HRESULT Controller::put_Bounds(RECT bounds) {
  if (!live("put_Bounds", {arg(bounds)})) return E_FAIL;
  bounds_ = bounds;
  // The bounds hold edges while MoveWindow takes a size: left 10 and right 110 give a width of
  // 100.
  if (browser_ != nullptr)
    MoveWindow(browser_, bounds.left, bounds.top, bounds.right - bounds.left,
               bounds.bottom - bounds.top, TRUE);
  return S_OK;
}

HRESULT Controller::get_ZoomFactor(double* out) {
  if (!live("get_ZoomFactor")) return E_FAIL;
  if (out == nullptr) return E_POINTER;
  *out = zoom_;
  return S_OK;
}

HRESULT Controller::put_ZoomFactor(double zoom) {
  if (!live("put_ZoomFactor", {zoom})) return E_FAIL;
  // Written as a negation so that NaN is refused along with zero and negative values: any ordering
  // comparison with NaN is false.
  if (!(zoom > 0)) return E_INVALIDARG;
  // Compared before zoom_ is overwritten. Putting 1.0 on a new controller raises nothing; putting
  // 1.5 does, and a handler that reads the factor back already gets 1.5.
  bool changed = zoom != zoom_;
  zoom_ = zoom;
  if (changed)
    for (auto& h : zoomFactorChanged_.snapshot()) h->Invoke(this, nullptr);
  return S_OK;
}

// Records after adding, unlike most methods, so that the new token can go into the record. The
// token is read only when the add succeeded; a failed add is recorded with null. The other add
// methods work the same way, and neither they nor the remove methods ask whether the controller is
// closed.
HRESULT Controller::add_ZoomFactorChanged(ICoreWebView2ZoomFactorChangedEventHandler* handler,
                                          EventRegistrationToken* token) {
  HRESULT hr = zoomFactorChanged_.add(handler, token);
  record(kName, "add_ZoomFactorChanged", {SUCCEEDED(hr) ? nlohmann::json(token->value) : nullptr});
  return hr;
}

HRESULT Controller::remove_ZoomFactorChanged(EventRegistrationToken token) {
  record(kName, "remove_ZoomFactorChanged", {token.value});
  return zoomFactorChanged_.remove(token);
}

HRESULT Controller::SetBoundsAndZoomFactor(RECT, double) {
  return notImplemented(kName, "SetBoundsAndZoomFactor");
}

HRESULT Controller::MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON reason) {
  if (!live("MoveFocus", {static_cast<int>(reason)})) return E_FAIL;
  // The reason is only recorded; whichever it is, the child window gets the keyboard focus.
  if (browser_ != nullptr) SetFocus(browser_);
  return S_OK;
}

HRESULT Controller::add_MoveFocusRequested(ICoreWebView2MoveFocusRequestedEventHandler* handler,
                                           EventRegistrationToken* token) {
  HRESULT hr = moveFocusRequested_.add(handler, token);
  record(kName, "add_MoveFocusRequested", {SUCCEEDED(hr) ? nlohmann::json(token->value) : nullptr});
  return hr;
}

HRESULT Controller::remove_MoveFocusRequested(EventRegistrationToken token) {
  record(kName, "remove_MoveFocusRequested", {token.value});
  return moveFocusRequested_.remove(token);
}

HRESULT Controller::add_GotFocus(ICoreWebView2FocusChangedEventHandler* handler,
                                 EventRegistrationToken* token) {
  HRESULT hr = gotFocus_.add(handler, token);
  record(kName, "add_GotFocus", {SUCCEEDED(hr) ? nlohmann::json(token->value) : nullptr});
  return hr;
}

HRESULT Controller::remove_GotFocus(EventRegistrationToken token) {
  record(kName, "remove_GotFocus", {token.value});
  return gotFocus_.remove(token);
}

HRESULT Controller::add_LostFocus(ICoreWebView2FocusChangedEventHandler* handler,
                                  EventRegistrationToken* token) {
  HRESULT hr = lostFocus_.add(handler, token);
  record(kName, "add_LostFocus", {SUCCEEDED(hr) ? nlohmann::json(token->value) : nullptr});
  return hr;
}

HRESULT Controller::remove_LostFocus(EventRegistrationToken token) {
  record(kName, "remove_LostFocus", {token.value});
  return lostFocus_.remove(token);
}

HRESULT Controller::add_AcceleratorKeyPressed(
    ICoreWebView2AcceleratorKeyPressedEventHandler* handler, EventRegistrationToken* token) {
  HRESULT hr = acceleratorKeyPressed_.add(handler, token);
  record(kName, "add_AcceleratorKeyPressed",
         {SUCCEEDED(hr) ? nlohmann::json(token->value) : nullptr});
  return hr;
}

HRESULT Controller::remove_AcceleratorKeyPressed(EventRegistrationToken token) {
  record(kName, "remove_AcceleratorKeyPressed", {token.value});
  return acceleratorKeyPressed_.remove(token);
}

HRESULT Controller::get_ParentWindow(HWND* out) {
  if (!live("get_ParentWindow")) return E_FAIL;
  if (out == nullptr) return E_POINTER;
  *out = parent_;
  return S_OK;
}

HRESULT Controller::put_ParentWindow(HWND parent) {
  if (!live("put_ParentWindow", {arg(parent)})) return E_FAIL;
  // Null is let through, but a handle that names no window is refused before anything changes.
  if (parent != nullptr && !IsWindow(parent)) return E_INVALIDARG;
  // Kept in step with the child's real parent, because windowFacts starts its search from parent_.
  parent_ = parent;
  if (browser_ != nullptr) SetParent(browser_, parent);
  return S_OK;
}

HRESULT Controller::NotifyParentWindowPositionChanged() {
  return live("NotifyParentWindowPositionChanged") ? S_OK : E_FAIL;
}

HRESULT Controller::Close() {
  record(kName, "Close");
  // A repeated Close is recorded and succeeds, but the teardown runs once.
  if (closed_) return S_OK;
  // Set before the teardown, so a call that comes back into this controller meanwhile already
  // finds it closed.
  closed_ = true;
  webview_->close();
  if (browser_ != nullptr && IsWindow(browser_)) DestroyWindow(browser_);
  // Cleared because Windows may reuse the handle's value for another window, which the destructor
  // or windowFacts would then take for the child.
  browser_ = nullptr;
  return S_OK;
}

HRESULT Controller::get_CoreWebView2(ICoreWebView2** out) {
  if (!live("get_CoreWebView2")) {
    // Nulled on this path too, so a caller that overlooks the HRESULT holds no stray pointer.
    if (out != nullptr) *out = nullptr;
    return E_FAIL;
  }
  return webview_.copyTo(out);
}

HRESULT Controller::get_DefaultBackgroundColor(COREWEBVIEW2_COLOR* out) {
  // Recorded under the second interface's name, so the closed flag is tested here and not through
  // live, which records under the first.
  record(kName2, "get_DefaultBackgroundColor");
  if (closed_) return E_FAIL;
  if (out == nullptr) return E_POINTER;
  *out = background_;
  return S_OK;
}

HRESULT Controller::put_DefaultBackgroundColor(COREWEBVIEW2_COLOR color) {
  record(kName2, "put_DefaultBackgroundColor",
         {{{"a", color.A}, {"r", color.R}, {"g", color.G}, {"b", color.B}}});
  if (closed_) return E_FAIL;
  // The runtime takes an opaque colour or a fully transparent one, nothing between.
  if (color.A != 0 && color.A != 255) return E_INVALIDARG;
  background_ = color;
  return S_OK;
}

nlohmann::json Controller::windowFacts() const {
  // Climbs from the parent to the top-level window, so the facts describe the host's frame even
  // when the parent is an inner window.
  HWND top = GetAncestor(parent_, GA_ROOT);
  if (top == nullptr) return {{"error", "the controller's parent window is gone"}};
  wchar_t title[1024] = {};
  GetWindowTextW(top, title, 1024);
  RECT rect{};
  GetWindowRect(top, &rect);
  MONITORINFO monitor{};
  // GetMonitorInfoW needs the size filled in before the call.
  monitor.cbSize = sizeof monitor;
  GetMonitorInfoW(MonitorFromWindow(top, MONITOR_DEFAULTTONEAREST), &monitor);
  // WS_CAPTION is made of two bits, one of them WS_BORDER, so the test below wants both: a window
  // with just a border has no caption.
  LONG_PTR style = GetWindowLongPtrW(top, GWL_STYLE);
  LONG_PTR exStyle = GetWindowLongPtrW(top, GWL_EXSTYLE);
  nlohmann::json child = nullptr;
  // The child's rectangle stays null when the window is gone. Otherwise it is in screen
  // coordinates, like the top-level one, whereas bounds_ is relative to the parent's client area.
  if (browser_ != nullptr && IsWindow(browser_)) {
    RECT r{};
    GetWindowRect(browser_, &r);
    child = rectJson(r);
  }
  return {{"hwnd", arg(top)},
          {"title", utf8(title)},
          {"visible", IsWindowVisible(top) != FALSE},
          {"maximized", IsZoomed(top) != FALSE},
          {"minimized", IsIconic(top) != FALSE},
          {"foreground", GetForegroundWindow() == top},
          {"rect", rectJson(rect)},
          {"monitor", rectJson(monitor.rcMonitor)},
          {"caption", (style & WS_CAPTION) == WS_CAPTION},
          {"topmost", (exStyle & WS_EX_TOPMOST) != 0},
          {"controllerBounds", rectJson(bounds_)},
          {"controllerVisible", visible_},
          {"controllerClosed", closed_},
          {"childRect", child}};
}

}  // namespace kp::fake_webview2
