// The main window's looks the page asks for: a dark or light title bar with
// the page's theme, and full screen (the window covers its monitor, without
// frame or title bar, and comes back where it was).
#pragma once

#include <windows.h>

namespace kp::shell::win32 {

// Asks the desktop window manager for a dark or a light title bar. Windows
// before 10 build 18985 know the attribute by an older number; both are tried.
void setDarkTitleBar(HWND window, bool dark);

class FullScreen {
 public:
  void set(HWND window, bool on);
  bool on() const { return on_; }

 private:
  bool on_ = false;
  LONG_PTR savedStyle_ = 0;
  WINDOWPLACEMENT savedPlacement_ = {};
};

}  // namespace kp::shell::win32
