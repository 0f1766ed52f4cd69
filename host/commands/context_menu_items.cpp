/*
 * Builds the right-click menu from what lies under the pointer: editable areas get a fixed set of
 * entries, anything else gets copy and, over an external web link, an entry to open it.
 */
#include "context_menu_items.h"

#include "navigation_policy.h"

namespace kp {

std::vector<ContextMenuItem> contextMenuItems(const ContextMenuFacts& facts) {
  using enum ContextMenuAction;
  std::vector<ContextMenuItem> items;
  if (facts.editable) {
    items = {{Cut, "剪切", facts.hasSelection},
             {Copy, "复制", facts.hasSelection},
             {Paste, "粘贴", true},
             {Separator, "", true},
             {SelectAll, "全选", true}};
    return items;
  }
  items.push_back({Copy, "复制", facts.hasSelection});
  if (isExternalWebAddress(facts.linkUri)) items.push_back({OpenLink, "打开链接", true});
  return items;
}

}  // namespace kp
