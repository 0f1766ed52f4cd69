/*
 * Turns a shortcut's text into the modifier bits and virtual-key code that Windows wants. It first
 * strips the bracketed modifiers from the front, then reads what is left as a single key.
 */
#include "hotkey.h"

#include <string>

#include "names.h"

namespace kp::shell::win32 {

// "<Control><Shift>m" sets two modifier bits, leaves "m" and gives the key 'M'. Case does not
// matter, and a repeated modifier changes nothing.
std::optional<HotkeyChord> parseHotkey(std::string_view accelerator) {
  HotkeyChord chord;
  std::string_view rest = accelerator;
  while (rest.starts_with("<")) {
    const auto close = rest.find('>');
    if (close == std::string_view::npos) return std::nullopt;
    const std::string name = asciiLower(rest.substr(1, close - 1));
    if (name == "control" || name == "ctrl" || name == "primary")
      chord.modifiers |= MOD_CONTROL;
    else if (name == "shift")
      chord.modifiers |= MOD_SHIFT;
    else if (name == "alt" || name == "mod1")
      chord.modifiers |= MOD_ALT;
    else if (name == "super" || name == "win")
      chord.modifiers |= MOD_WIN;
    else
      return std::nullopt;
    rest.remove_prefix(close + 1);
  }
  if (chord.modifiers == 0 || rest.empty()) return std::nullopt;
  const std::string key = asciiLower(rest);
  // Virtual-key codes of letters and digits equal their ASCII capitals and digits.
  if (key.size() == 1 && key[0] >= 'a' && key[0] <= 'z') {
    chord.key = static_cast<UINT>('A' + (key[0] - 'a'));
  } else if (key.size() == 1 && key[0] >= '0' && key[0] <= '9') {
    chord.key = static_cast<UINT>(key[0]);
  } else if (key.size() >= 2 && key.size() <= 3 && key[0] == 'f') {
    int n = 0;
    for (char c : key.substr(1)) {
      if (c < '0' || c > '9') return std::nullopt;
      n = n * 10 + (c - '0');
    }
    if (n < 1 || n > 24) return std::nullopt;
    // The function keys' codes are consecutive: "f5" gives VK_F1 + 4, which is VK_F5.
    chord.key = static_cast<UINT>(VK_F1 + n - 1);
  } else {
    return std::nullopt;
  }
  return chord;
}

}  // namespace kp::shell::win32
