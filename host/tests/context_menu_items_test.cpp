#include "context_menu_items.h"

#include <gtest/gtest.h>

namespace kp {
namespace {

// What a user sees: label and whether it can be chosen, in order; "—" is a separator.
std::vector<std::string> shown(const std::vector<ContextMenuItem>& items) {
  std::vector<std::string> out;
  for (const auto& item : items)
    out.push_back(item.action == ContextMenuAction::Separator
                      ? "—"
                      : item.label + (item.enabled ? "" : " (disabled)"));
  return out;
}

TEST(ContextMenu, EditableAreasGetTheEditingItems) {
  struct Case {
    ContextMenuFacts facts;
    std::vector<std::string> expected;
  } cases[] = {
      {{true, true, ""}, {"剪切", "复制", "粘贴", "—", "全选"}},
      {{true, false, ""}, {"剪切 (disabled)", "复制 (disabled)", "粘贴", "—", "全选"}},
      // A link written inside the editor is text being edited, not a link to follow.
      {{true, false, "https://example.com/"},
       {"剪切 (disabled)", "复制 (disabled)", "粘贴", "—", "全选"}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(shown(contextMenuItems(c.facts)), c.expected) << c.facts.linkUri;
}

TEST(ContextMenu, ReadOnlyContentGetsCopyAndOpenLink) {
  struct Case {
    ContextMenuFacts facts;
    std::vector<std::string> expected;
  } cases[] = {
      {{false, true, ""}, {"复制"}},
      {{false, false, ""}, {"复制 (disabled)"}},
      {{false, false, "https://example.com/a?b=1"}, {"复制 (disabled)", "打开链接"}},
      {{false, true, "HTTP://EXAMPLE.COM"}, {"复制", "打开链接"}},
      {{false, false, "mailto:someone@example.com"}, {"复制 (disabled)", "打开链接"}},
      // Addresses the system must not be handed: the page's own, local files,
      // scripts, custom handlers, and addresses without a host.
      {{false, false, "kestrelpad://localhost/index.html"}, {"复制 (disabled)"}},
      {{false, false, "file:///etc/passwd"}, {"复制 (disabled)"}},
      {{false, false, "javascript:alert(1)"}, {"复制 (disabled)"}},
      {{false, false, "localimage://img_1"}, {"复制 (disabled)"}},
      {{false, false, "https://"}, {"复制 (disabled)"}},
      {{false, false, "mailto:"}, {"复制 (disabled)"}},
      {{false, false, "#md-h-3"}, {"复制 (disabled)"}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(shown(contextMenuItems(c.facts)), c.expected) << c.facts.linkUri;
}

}  // namespace
}  // namespace kp
