// The Windows shell. This version checks for the WebView2 runtime and tells
// the user what is missing; the window with the page in WebView2 comes next.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "shell.h"

namespace kp::shell::win32 {

class Win32Platform;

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
  AppConfig config_;
  std::unique_ptr<Win32Platform> platform_;
};

}  // namespace kp::shell::win32
