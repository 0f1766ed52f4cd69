// The system-wide shortcut on Windows: RegisterHotKey on the main window.
#pragma once

#include <windows.h>

#include <optional>
#include <string_view>

namespace kp::shell::win32 {

struct HotkeyChord {
  UINT modifiers = 0;  // MOD_CONTROL, MOD_SHIFT, MOD_ALT, MOD_WIN
  UINT key = 0;        // a virtual-key code
  bool operator==(const HotkeyChord&) const = default;
};

// Reads a shortcut written as the host's callers write it, e.g.
// "<Control><Shift>m" or "<Ctrl><Alt>F5": modifiers in angle brackets, then
// one letter, digit or function key. nullopt when it is anything else or has
// no modifier (a bare key held system-wide would take the key from every program).
std::optional<HotkeyChord> parseHotkey(std::string_view accelerator);

}  // namespace kp::shell::win32
