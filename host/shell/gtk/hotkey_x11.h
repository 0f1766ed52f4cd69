// A system-wide key combination on X11: a passive grab on the root window.
#pragma once

#include <gdk/gdk.h>

#include <functional>
#include <string>

#include "outcome.h"

namespace kp::shell::gtk {

class X11Hotkey {
 public:
  X11Hotkey() = default;
  ~X11Hotkey();
  X11Hotkey(const X11Hotkey&) = delete;
  X11Hotkey& operator=(const X11Hotkey&) = delete;

  // `accelerator` in GTK's notation, e.g. "<Control><Shift>m". `onPress` gets the
  // X server time of the press (for focus stealing rules). GTK thread only.
  Status grab(const std::string& accelerator, std::function<void(guint32)> onPress);

 private:
  static GdkFilterReturn filter(GdkXEvent* xevent, GdkEvent*, gpointer self);
  void release();

  std::function<void(guint32)> onPress_;
  unsigned keycode_ = 0;
  unsigned modifiers_ = 0;
  bool down_ = false;
  bool grabbed_ = false;
};

}  // namespace kp::shell::gtk
