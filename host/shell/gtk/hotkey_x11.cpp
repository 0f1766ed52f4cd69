/*
 * Grabs one key combination on the X root window, so that it works whichever window has the focus.
 * grab() turns the accelerator into a keycode and a modifier mask, takes the key from the server
 * and installs filter() on the root window. filter() compares key events with those two values and
 * calls the callback once per physical press; release(), run by the destructor, undoes both steps.
 */
#include "hotkey_x11.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

// Xlib defines Status as a macro; this file means the host's Status.
#undef Status

namespace kp::shell::gtk {
namespace {

// Lock (Caps) and Mod2 (usually NumLock) must not stop the shortcut.
constexpr unsigned kIgnored[] = {0, LockMask, Mod2Mask, LockMask | Mod2Mask};
// Only these bits of an event's state are compared. Ctrl+Shift with NumLock on arrives as 4|1|16 =
// 21, and 21 & kRelevant is 5, the mask that grab() stored.
constexpr unsigned kRelevant = ShiftMask | ControlMask | Mod1Mask | Mod4Mask;

Display* x11Display() {
  GdkDisplay* display = gdk_display_get_default();
  if (!display || !GDK_IS_X11_DISPLAY(display)) return nullptr;
  return GDK_DISPLAY_XDISPLAY(display);
}

}  // namespace

X11Hotkey::~X11Hotkey() { release(); }

Status X11Hotkey::grab(const std::string& accelerator, std::function<void(guint32)> onPress) {
  Display* dpy = x11Display();
  if (!dpy) return Failure{"global shortcuts need an X11 display (this session has none)"};
  guint key = 0;
  GdkModifierType mods{};
  gtk_accelerator_parse(accelerator.c_str(), &key, &mods);
  if (key == 0) return Failure{"cannot parse shortcut " + accelerator};
  keycode_ = XKeysymToKeycode(dpy, static_cast<KeySym>(key));
  if (keycode_ == 0) return Failure{"the keyboard has no key for " + accelerator};
  modifiers_ = 0;
  if (mods & GDK_SHIFT_MASK) modifiers_ |= ShiftMask;
  if (mods & GDK_CONTROL_MASK) modifiers_ |= ControlMask;
  if (mods & GDK_MOD1_MASK) modifiers_ |= Mod1Mask;
  if (mods & GDK_SUPER_MASK) modifiers_ |= Mod4Mask;

  GdkDisplay* display = gdk_display_get_default();
  Window root = DefaultRootWindow(dpy);
  gdk_x11_display_error_trap_push(display);
  // The server matches modifiers exactly, so each lock state needs its own grab: for Ctrl+Shift
  // (5) the masks are 5, 7, 21 and 23.
  for (unsigned extra : kIgnored)
    XGrabKey(dpy, static_cast<int>(keycode_), modifiers_ | extra, root, False, GrabModeAsync,
             GrabModeAsync);
  // Grab requests get no reply; this round trip brings in their errors while the trap is still
  // set.
  XSync(dpy, False);
  int error = gdk_x11_display_error_trap_pop(display);
  if (error != 0) {
    // Another program holds the combination (BadAccess): undo the parts we got.
    gdk_x11_display_error_trap_push(display);
    for (unsigned extra : kIgnored)
      XUngrabKey(dpy, static_cast<int>(keycode_), modifiers_ | extra, root);
    XSync(dpy, False);
    gdk_x11_display_error_trap_pop_ignored(display);
    return Failure{error == BadAccess ? "the combination is held by another program"
                                      : "X error " + std::to_string(error)};
  }
  // Held keys repeat as presses only, without synthetic releases in between,
  // so one held combination is one press.
  XkbSetDetectableAutoRepeat(dpy, True, nullptr);
  onPress_ = std::move(onPress);
  // Set only after full success, so release() does nothing after a failed grab.
  grabbed_ = true;
  gdk_window_add_filter(gdk_get_default_root_window(), &X11Hotkey::filter, this);
  return success();
}

void X11Hotkey::release() {
  if (!grabbed_) return;
  grabbed_ = false;
  gdk_window_remove_filter(gdk_get_default_root_window(), &X11Hotkey::filter, this);
  if (Display* dpy = x11Display()) {
    for (unsigned extra : kIgnored)
      XUngrabKey(dpy, static_cast<int>(keycode_), modifiers_ | extra, DefaultRootWindow(dpy));
  }
}

GdkFilterReturn X11Hotkey::filter(GdkXEvent* xevent, GdkEvent*, gpointer data) {
  auto* self = static_cast<X11Hotkey*>(data);
  auto* ev = static_cast<XEvent*>(xevent);
  if (ev->type != KeyPress && ev->type != KeyRelease) return GDK_FILTER_CONTINUE;
  if (ev->xkey.keycode != self->keycode_) return GDK_FILTER_CONTINUE;
  // Modifiers are not compared on release, as they may be let go before the key; down_ would then
  // stay set and the next press would be swallowed.
  if (ev->type == KeyRelease) {
    self->down_ = false;
    return GDK_FILTER_REMOVE;
  }
  if ((ev->xkey.state & kRelevant) != self->modifiers_) return GDK_FILTER_CONTINUE;
  if (self->down_) return GDK_FILTER_REMOVE;  // auto-repeat of a held combination
  self->down_ = true;
  if (self->onPress_) self->onPress_(static_cast<guint32>(ev->xkey.time));
  return GDK_FILTER_REMOVE;
}

}  // namespace kp::shell::gtk
