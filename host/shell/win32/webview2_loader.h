// Microsoft's WebView2 loader, WebView2Loader.dll, taken only from the
// program's own folder (never from the DLL search path, where a planted copy
// could sit), with the two entry points the shell calls.
#pragma once

#include <windows.h>

#include <string>

#include "outcome.h"
#include "webview2/webview2_declarations.h"

namespace kp::shell::win32 {

class WebView2Loader {
 public:
  // Loads the DLL beside the running program. Fails when it is not there or
  // lacks an entry point.
  static Outcome<WebView2Loader> load();

  WebView2Loader(WebView2Loader&& other) noexcept;
  WebView2Loader& operator=(WebView2Loader&&) = delete;
  ~WebView2Loader();

  // The version of the runtime the loader would start, or a failure when no
  // runtime is installed.
  Outcome<std::string> runtimeVersion() const;

  // Starts creating the environment; `done` is called on this thread's message
  // loop. `userDataFolder` holds the webview's profile.
  HRESULT createEnvironment(const std::wstring& userDataFolder,
                            ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* done) const;

 private:
  WebView2Loader() = default;

  HMODULE module_ = nullptr;
  CreateCoreWebView2EnvironmentWithOptionsProc create_ = nullptr;
  GetAvailableCoreWebView2BrowserVersionStringProc version_ = nullptr;
};

// The file name of the loader.
inline constexpr const wchar_t* kWebView2LoaderName = L"WebView2Loader.dll";

}  // namespace kp::shell::win32
