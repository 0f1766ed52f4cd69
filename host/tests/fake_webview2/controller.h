// The controller: the webview's place in the host's window. A real child window
// of the parent stands for the browser's window, moved by the bounds the host puts.
#pragma once

#include <nlohmann/json.hpp>

#include "com_object.h"
#include "event_handlers.h"
#include "webview.h"
#include "webview2_declarations.h"

namespace kp::fake_webview2 {

// One WebView and one child window under a COM interface. The fields have no lock, and Windows
// lets only the creating thread destroy a window, so the methods belong on the UI thread, where
// Environment constructs the controller.
class Controller final : public ComObject<ICoreWebView2Controller2, IID_ICoreWebView2Controller,
                                          IID_ICoreWebView2Controller2> {
 public:
  // Does not check the parent; Environment tests it with IsWindow before it gets here.
  explicit Controller(HWND parent);

  HRESULT STDMETHODCALLTYPE get_IsVisible(BOOL* out) override;
  HRESULT STDMETHODCALLTYPE put_IsVisible(BOOL visible) override;
  HRESULT STDMETHODCALLTYPE get_Bounds(RECT* out) override;
  HRESULT STDMETHODCALLTYPE put_Bounds(RECT bounds) override;
  HRESULT STDMETHODCALLTYPE get_ZoomFactor(double* out) override;
  // Runs the zoom handlers before it returns, and only if the factor differs from the current one.
  HRESULT STDMETHODCALLTYPE put_ZoomFactor(double zoom) override;
  HRESULT STDMETHODCALLTYPE add_ZoomFactorChanged(
      ICoreWebView2ZoomFactorChangedEventHandler* handler, EventRegistrationToken* token) override;
  HRESULT STDMETHODCALLTYPE remove_ZoomFactorChanged(EventRegistrationToken token) override;
  // Answers through notImplemented; neither the bounds nor the zoom is applied.
  HRESULT STDMETHODCALLTYPE SetBoundsAndZoomFactor(RECT bounds, double zoom) override;
  HRESULT STDMETHODCALLTYPE MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON reason) override;
  HRESULT STDMETHODCALLTYPE add_MoveFocusRequested(
      ICoreWebView2MoveFocusRequestedEventHandler* handler, EventRegistrationToken* token) override;
  HRESULT STDMETHODCALLTYPE remove_MoveFocusRequested(EventRegistrationToken token) override;
  HRESULT STDMETHODCALLTYPE add_GotFocus(ICoreWebView2FocusChangedEventHandler* handler,
                                         EventRegistrationToken* token) override;
  HRESULT STDMETHODCALLTYPE remove_GotFocus(EventRegistrationToken token) override;
  HRESULT STDMETHODCALLTYPE add_LostFocus(ICoreWebView2FocusChangedEventHandler* handler,
                                          EventRegistrationToken* token) override;
  HRESULT STDMETHODCALLTYPE remove_LostFocus(EventRegistrationToken token) override;
  HRESULT STDMETHODCALLTYPE
  add_AcceleratorKeyPressed(ICoreWebView2AcceleratorKeyPressedEventHandler* handler,
                            EventRegistrationToken* token) override;
  HRESULT STDMETHODCALLTYPE remove_AcceleratorKeyPressed(EventRegistrationToken token) override;
  HRESULT STDMETHODCALLTYPE get_ParentWindow(HWND* out) override;
  HRESULT STDMETHODCALLTYPE put_ParentWindow(HWND parent) override;
  HRESULT STDMETHODCALLTYPE NotifyParentWindowPositionChanged() override;
  HRESULT STDMETHODCALLTYPE Close() override;
  HRESULT STDMETHODCALLTYPE get_CoreWebView2(ICoreWebView2** out) override;
  HRESULT STDMETHODCALLTYPE get_DefaultBackgroundColor(COREWEBVIEW2_COLOR* out) override;
  HRESULT STDMETHODCALLTYPE put_DefaultBackgroundColor(COREWEBVIEW2_COLOR color) override;

  // Lends a reference that is good only while the controller lives. Unlike get_CoreWebView2 it
  // records nothing and still works after Close.
  WebView& webview() const { return *webview_.get(); }
  // The window facts the control port's `window` operation answers (UI thread).
  nlohmann::json windowFacts() const;

 private:
  // Private, so that the object ends through its reference count and cannot be put on the stack or
  // deleted directly. It also removes the child window if Close was never called.
  ~Controller() override;
  // Records the call; false once closed (the method then fails with E_FAIL).
  bool live(const char* method, nlohmann::json args = nlohmann::json::array());

  // Set at construction and kept through Close, so webview() has an object to refer to for the
  // controller's whole life.
  Ref<WebView> webview_;
  // Not owned: the host may destroy it at any time, and windowFacts then answers with an error.
  HWND parent_;
  // Owned. Null if creation failed or after Close, and stale once the parent has been destroyed,
  // hence the IsWindow test before it is destroyed or measured.
  HWND browser_ = nullptr;
  // Relative to the parent's client area; kept as given even if there is no child window to move.
  RECT bounds_{};
  bool visible_ = true;
  // Greater than zero at all times, as put_ZoomFactor refuses anything else.
  double zoom_ = 1.0;
  // Opaque white until changed. It is stored and read back but not painted on the child window.
  COREWEBVIEW2_COLOR background_{255, 255, 255, 255};
  // Goes from false to true once, in Close, and never back.
  bool closed_ = false;
  EventHandlers<ICoreWebView2ZoomFactorChangedEventHandler> zoomFactorChanged_;
  EventHandlers<ICoreWebView2MoveFocusRequestedEventHandler> moveFocusRequested_;
  EventHandlers<ICoreWebView2FocusChangedEventHandler> gotFocus_;
  EventHandlers<ICoreWebView2FocusChangedEventHandler> lostFocus_;
  EventHandlers<ICoreWebView2AcceleratorKeyPressedEventHandler> acceleratorKeyPressed_;
};

}  // namespace kp::fake_webview2
