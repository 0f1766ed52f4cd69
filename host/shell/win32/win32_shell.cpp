#include "win32_shell.h"

#include <windows.h>

#include "log_file.h"
#include "webview2_runtime.h"
#include "wide_text.h"
#include "win32_platform.h"

namespace kp::shell {

std::unique_ptr<Shell> createShell(const AppConfig& config, int, char**) {
  return std::make_unique<win32::Win32Shell>(config);
}

namespace win32 {

Win32Shell::Win32Shell(const AppConfig& config)
    : config_(config), platform_(std::make_unique<Win32Platform>(config.identifier)) {}

Win32Shell::~Win32Shell() = default;

Platform& Win32Shell::platform() { return *platform_; }

bool Win32Shell::handOverToRunningCopy(const std::vector<std::filesystem::path>&) {
  // No copy of this version opens the webview profile, so none needs to be found.
  return false;
}

void Win32Shell::onHandedOverFiles(std::function<void(std::vector<std::filesystem::path>)>) {}

void Win32Shell::emit(const std::string&, const std::string&) {}

void Win32Shell::showAndFocus() {}

Status Win32Shell::registerHotkey(const std::string&, std::function<void()>) {
  return Failure{"there is no window to bring forward yet"};
}

void Win32Shell::log(const std::string& message) {
  appendToLog(platform_->logDirs(), hostLogLine(message, platform_->nowNanos()));
}

int Win32Shell::run(const Dispatcher&, std::function<void()>) {
  const std::wstring title = wideFromUtf8(config_.title);
  const auto version = installedWebView2Version();
  if (!version) {
    log("the Microsoft Edge WebView2 runtime is not installed; the user was told where to get it");
    MessageBoxW(nullptr, missingRuntimeMessage().c_str(), title.c_str(),
                MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
    return kExitNoWebView2Runtime;
  }
  log("found the WebView2 runtime " + *version +
      ", but this build has no window for it yet; exiting");
  MessageBoxW(nullptr, L"此版本的渠岚录尚不包含 Windows 窗口，请安装更新的版本。", title.c_str(),
              MB_OK | MB_ICONINFORMATION | MB_SETFOREGROUND);
  return kExitNoWindowYet;
}

}  // namespace win32
}  // namespace kp::shell
