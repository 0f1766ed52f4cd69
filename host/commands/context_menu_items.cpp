#include "context_menu_items.h"

#include "names.h"

namespace kp {

bool opensOutside(std::string_view uri) {
  const auto colon = uri.find(':');
  if (colon == std::string_view::npos) return false;
  const std::string scheme = asciiLower(uri.substr(0, colon));
  const std::string_view rest = uri.substr(colon + 1);
  if (scheme == "mailto") return rest.size() > 0;
  return (scheme == "http" || scheme == "https") && rest.starts_with("//") && rest.size() > 2;
}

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
  if (opensOutside(facts.linkUri)) items.push_back({OpenLink, "打开链接", true});
  return items;
}

}  // namespace kp
