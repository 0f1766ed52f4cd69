// The Windows shell: a Win32 window with the page in Microsoft's WebView2,
// served from memory under http://kestrelpad.localhost/, and the page bridge.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "close_handshake.h"
#include "com_ref.h"
#include "navigation_policy.h"
#include "page_events.h"
#include "resource_bridge.h"
#include "shell.h"
#include "single_instance.h"
#include "web_navigation.h"
#include "webview2/webview2_declarations.h"
#include "window_modes.h"

namespace kp::shell::win32 {

class Win32Platform;

// Exit codes of a start that could not show the page.
inline constexpr int kExitLoaderMissing = 5;  // WebView2Loader.dll is not beside the program
inline constexpr int kExitWebViewFailed = 6;  // the runtime would not start

class Win32Shell : public Shell {
 public:
  explicit Win32Shell(const AppConfig& config);
  ~Win32Shell() override;

  Platform& platform() override;
  bool handOverToRunningCopy(const std::vector<std::filesystem::path>& files) override;
  void onHandedOverFiles(std::function<void(std::vector<std::filesystem::path>)> open) override;
  void emit(const std::string& event, const std::string& jsonPayload) override;
  void showAndFocus() override;
  Status registerHotkey(const std::string& accelerator, std::function<void()> onPress) override;
  void log(const std::string& message) override;
  int run(const Dispatcher& dispatcher, std::function<void()> setup) override;

 private:
  static LRESULT CALLBACK windowProc(HWND, UINT, WPARAM, LPARAM);
  LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
  bool createWindow();
  void startWebView(const class WebView2Loader& loader);
  void onController(ICoreWebView2Controller* controller);
  void fail(const std::string& what, HRESULT hr);
  void postToUi(std::function<void()> task);
  ShellReply shellOperation(const std::string& op, const std::string& body);
  void runScript(const std::string& script);
  void waitForPageToStore();
  void resizeWebView();

  AppConfig config_;
  std::unique_ptr<Win32Platform> platform_;
  std::string token_;
  std::string mediaToken_;
  MainFrameGuard guard_;
  NavigationHooks navigationHooks_;
  BridgeContext bridge_;
  CloseHandshake close_;
  FullScreen fullScreen_;
  std::unique_ptr<SingleInstance> instance_;
  std::function<void(std::vector<std::filesystem::path>)> openHandedOver_;
  std::function<void()> onHotkey_;
  int exitCode_ = 0;
  bool storedForSessionEnd_ = false;  // the page answered the session's end

  HWND window_ = nullptr;
  ComRef<ICoreWebView2Environment> environment_;
  ComRef<ICoreWebView2Controller> controller_;
  ComRef<ICoreWebView2> webview_;

  PageEvents events_;
};

}  // namespace kp::shell::win32
