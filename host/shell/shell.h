// What the host asks of a window shell: the one main window with its webview
// and page, the page bridge (commands in, events out), the per-user folders,
// dialogs, the system "open" action, the global shortcut and file drops.
// The GTK backend lives in gtk/; a WebView2 backend can sit beside it.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dispatch.h"
#include "outcome.h"
#include "platform.h"

namespace kp::shell {

// Fixed at build time.
struct AppConfig {
  std::string identifier = "com.kestrelpad.app";
  std::string title = "渠岚录";
  std::string version = "0.1.0";
  std::string entry = "index.html";
  int width = 1200;  // logical pixels
  int height = 800;
  bool maximized = true;
  bool automation = false;  // allow WebDriver to drive the page (tests only)
};

class Shell {
 public:
  virtual ~Shell() = default;

  // The operating-system services the commands use.
  virtual Platform& platform() = 0;

  // When another copy already owns this user's profile, hands it `files` (absolute
  // paths, possibly none) and asks it to come forward, and returns true: this
  // copy must then exit without opening a window.
  virtual bool handOverToRunningCopy(const std::vector<std::filesystem::path>& files) = 0;

  // In the running copy: `open` runs on the GTK thread with the files a later
  // launch handed over, after the window has come forward.
  virtual void onHandedOverFiles(std::function<void(std::vector<std::filesystem::path>)> open) = 0;

  // Sends an event to the page; `jsonPayload` is JSON text. Any thread. Events
  // sent before the page reported ready are queued until it does.
  virtual void emit(const std::string& event, const std::string& jsonPayload) = 0;

  // Shows the main window and gives it the keyboard focus. GTK thread.
  virtual void showAndFocus() = 0;

  // Registers a system-wide shortcut (e.g. "<Control><Shift>m"); `onPress` runs on
  // the GTK thread once per press (a held key is one press). Call from the set-up step.
  virtual Status registerHotkey(const std::string& accelerator, std::function<void()> onPress) = 0;

  // Writes one line to the diagnostic log (host-side failures worth keeping):
  // the time, the level and the source "[host]" are put before `message`.
  virtual void log(const std::string& message) = 0;

  // Creates the window and the webview, runs `setup` once the window exists, then
  // runs the event loop until the window is closed. Returns the exit code.
  virtual int run(const Dispatcher& dispatcher, std::function<void()> setup) = 0;
};

// The backend for this operating system.
std::unique_ptr<Shell> createShell(const AppConfig& config, int argc, char** argv);

// The program's arguments (without the program itself) as UTF-8 text: as given
// on Linux; on Windows read from the wide command line, since main() gets them
// in the ANSI code page, which has no Chinese file names.
std::vector<std::string> commandLineArguments(int argc, char** argv);

}  // namespace kp::shell
