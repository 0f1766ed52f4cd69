// The entry points of WebView2Loader.dll that the host calls.
#include <objbase.h>

#include "call_log.h"
#include "control_server.h"
#include "environment.h"
#include "text.h"
#include "ui_thread.h"

using namespace kp::fake_webview2;

// Every entry point starts the control server before it records, so whichever one the host calls
// first brings it up.
extern "C" HRESULT __stdcall GetAvailableCoreWebView2BrowserVersionString(PCWSTR browserFolder,
                                                                          LPWSTR* version) {
  startControlServer();
  recordCall("GetAvailableCoreWebView2BrowserVersionString", {arg(browserFolder)});
  return taskString(kBrowserVersion, version);
}

namespace {

// Success means only that the completion is queued. The handler gets the environment later, from
// the message loop, not during this call.
HRESULT createEnvironment(ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler) {
  if (handler == nullptr) return E_INVALIDARG;
  // The calling thread is the UI thread from now on: completions and events run there.
  if (!attachUiThread()) return HRESULT_FROM_WIN32(GetLastError());
  auto environment = Ref<Environment>::adopt(new Environment);
  // The posted function holds its own references to the handler and the environment, so both
  // outlive this call even if the host releases its handler at once.
  auto completion =
      Ref<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler>::retain(handler);
  bool posted =
      postToUiThread([environment, completion] { completion->Invoke(S_OK, environment.get()); });
  return posted ? S_OK : E_FAIL;
}

}  // namespace

// The options argument is unnamed: it is neither recorded nor used, and no folder reaches
// createEnvironment.
extern "C" HRESULT __stdcall CreateCoreWebView2EnvironmentWithOptions(
    PCWSTR browserFolder, PCWSTR userDataFolder, ICoreWebView2EnvironmentOptions*,
    ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler) {
  startControlServer();
  recordCall("CreateCoreWebView2EnvironmentWithOptions", {arg(browserFolder), arg(userDataFolder)});
  return createEnvironment(handler);
}

extern "C" HRESULT __stdcall CreateCoreWebView2Environment(
    ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler) {
  startControlServer();
  recordCall("CreateCoreWebView2Environment");
  return createEnvironment(handler);
}
