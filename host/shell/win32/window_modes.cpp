/*
 * Changes the title bar's theme and moves a window in and out of full screen. Entering saves the
 * style and placement before it alters either, and leaving puts both back. on_ keeps the two in
 * step, so a repeated call does not save the full-screen state over the real one.
 */
#include "window_modes.h"

#include <dwmapi.h>

namespace kp::shell::win32 {
namespace {
constexpr DWORD kImmersiveDarkMode = 20;  // DWMWA_USE_IMMERSIVE_DARK_MODE
constexpr DWORD kImmersiveDarkModeBefore20H1 = 19;
}  // namespace

void setDarkTitleBar(HWND window, bool dark) {
  const BOOL value = dark ? TRUE : FALSE;
  if (FAILED(DwmSetWindowAttribute(window, kImmersiveDarkMode, &value, sizeof value)))
    DwmSetWindowAttribute(window, kImmersiveDarkModeBefore20H1, &value, sizeof value);
}

void FullScreen::set(HWND window, bool on) {
  if (on == on_) return;
  if (on) {
    MONITORINFO monitor = {};
    monitor.cbSize = sizeof monitor;
    if (!GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor)) return;
    // Saved before SW_RESTORE below, so that a window which was maximised comes back maximised.
    savedStyle_ = GetWindowLongPtrW(window, GWL_STYLE);
    savedPlacement_.length = sizeof savedPlacement_;
    GetWindowPlacement(window, &savedPlacement_);
    // A maximised window is restored first, as a browser does: a window
    // still marked maximised keeps being fitted to the work area.
    if (IsZoomed(window)) ShowWindow(window, SW_RESTORE);
    SetWindowLongPtrW(window, GWL_STYLE, savedStyle_ & ~static_cast<LONG_PTR>(WS_OVERLAPPEDWINDOW));
    // rcMonitor includes the taskbar's strip, which rcWork would leave out.
    const RECT& r = monitor.rcMonitor;
    SetWindowPos(window, HWND_TOP, r.left, r.top, r.right - r.left, r.bottom - r.top,
                 SWP_NOOWNERZORDER | SWP_FRAMECHANGED);
  } else {
    SetWindowLongPtrW(window, GWL_STYLE, savedStyle_);
    SetWindowPlacement(window, &savedPlacement_);
    // A new style shows in the frame only after SWP_FRAMECHANGED; the other flags keep the
    // placement just restored.
    SetWindowPos(window, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOOWNERZORDER | SWP_FRAMECHANGED);
  }
  on_ = on;
}

}  // namespace kp::shell::win32
