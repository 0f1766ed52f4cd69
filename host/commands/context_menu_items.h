// The items of the window's right-click menu: an editor's, in the program's
// language, never a browser's (no page navigation, no reload, no developer tools).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kp {

// What lies under the pointer when the menu is asked for.
struct ContextMenuFacts {
  bool editable = false;      // inside an editable area (the editor, a text field)
  bool hasSelection = false;  // some text is selected
  std::string linkUri;        // the address of the link under the pointer, or ""
};

enum class ContextMenuAction { Cut, Copy, Paste, SelectAll, OpenLink, Separator };

struct ContextMenuItem {
  ContextMenuAction action;
  std::string label;
  bool enabled = true;

  bool operator==(const ContextMenuItem&) const = default;
};

// The menu for `facts`, in order; empty when there is nothing to offer.
std::vector<ContextMenuItem> contextMenuItems(const ContextMenuFacts& facts);

}  // namespace kp
