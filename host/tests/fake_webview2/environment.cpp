/*
 * Makes controllers and web resource responses for the host and remembers the newest controller
 * for the control port. Controller creation is asynchronous: the call only posts work to the UI
 * thread, and the handler gets the result there. The stored controller stays on that thread, while
 * an atomic flag lets other threads ask whether one was made.
 */
#include "environment.h"

#include <atomic>

#include "recorded.h"
#include "text.h"
#include "ui_thread.h"
#include "web_resource.h"

namespace kp::fake_webview2 {
namespace {

constexpr char kName[] = "ICoreWebView2Environment";

// Never destroyed: releasing COM objects while the process ends helps nobody.
Ref<Controller>& latestController() {
  static auto* controller = new Ref<Controller>;
  return *controller;
}
// Never set back, so it stays true after the controller is closed.
std::atomic<bool> haveController{false};

}  // namespace

Controller* currentController() { return latestController().get(); }
bool controllerExists() { return haveController.load(); }

HRESULT Environment::CreateCoreWebView2Controller(
    HWND parent, ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* handler) {
  record(kName, "CreateCoreWebView2Controller", {arg(parent)});
  if (handler == nullptr) return E_INVALIDARG;
  // The handler is retained because the caller may release it as soon as this call returns.
  auto work = [parent, h = Ref<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler>::retain(
                           handler)] {
    // The runtime reports a parent that is no window through the completion.
    if (!IsWindow(parent)) {
      h->Invoke(HRESULT_FROM_WIN32(ERROR_INVALID_WINDOW_HANDLE), nullptr);
      return;
    }
    auto controller = Ref<Controller>::adopt(new Controller(parent));
    // Stored before the handler runs, so the control port can find the controller once the host
    // knows of it. This reference keeps it alive, even if the host lets go, until a newer one
    // replaces it.
    latestController() = controller;
    haveController = true;
    h->Invoke(S_OK, controller.get());
  };
  // S_OK only says the work was queued; an unusable parent is reported through the handler.
  return postToUiThread(std::move(work)) ? S_OK : E_FAIL;
}

HRESULT Environment::CreateWebResourceResponse(IStream* content, int status, LPCWSTR reason,
                                               LPCWSTR headers,
                                               ICoreWebView2WebResourceResponse** out) {
  record(kName, "CreateWebResourceResponse",
         {content != nullptr, status, arg(reason), arg(headers)});
  if (out == nullptr) return E_POINTER;
  *out = new WebResourceResponse(Ref<IStream>::retain(content), status, std::wstring(view(reason)),
                                 parseHeaderText(view(headers)));
  return S_OK;
}

HRESULT Environment::get_BrowserVersionString(LPWSTR* out) {
  record(kName, "get_BrowserVersionString");
  return taskString(kBrowserVersion, out);
}

HRESULT Environment::add_NewBrowserVersionAvailable(
    ICoreWebView2NewBrowserVersionAvailableEventHandler*, EventRegistrationToken* token) {
  if (token != nullptr) token->value = 0;
  return notImplemented(kName, "add_NewBrowserVersionAvailable");
}

HRESULT Environment::remove_NewBrowserVersionAvailable(EventRegistrationToken) {
  return notImplemented(kName, "remove_NewBrowserVersionAvailable");
}

}  // namespace kp::fake_webview2
