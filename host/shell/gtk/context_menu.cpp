/*
 * Replaces the menu WebKit proposes on a right click with the items contextMenuItems picks for the
 * spot. The handler gathers facts from the hit test and from the proposed menu, then empties that
 * menu and refills it in place. Editing entries become WebKit stock actions, while a link entry
 * carries its address to the shell's platform. The handlers hold the shell as a bare pointer, so
 * it must outlive the view and its menus.
 */
#include "context_menu.h"

#include <string>

#include "context_menu_items.h"
#include "gtk_shell.h"
#include "navigation_policy.h"

namespace kp::shell::gtk {
namespace {

// The log domain of the debug line naming the items offered (G_MESSAGES_DEBUG=kestrelpad).
constexpr const char* kLogDomain = "kestrelpad";

// Whether WebKit's proposed menu can copy: it knows the selection, the hit
// test only whether the pointer is on it.
bool proposedMenuCanCopy(WebKitContextMenu* menu) {
  for (GList* it = webkit_context_menu_get_items(menu); it; it = it->next) {
    auto* item = WEBKIT_CONTEXT_MENU_ITEM(it->data);
    if (webkit_context_menu_item_get_stock_action(item) != WEBKIT_CONTEXT_MENU_ACTION_COPY)
      continue;
    // The first Copy entry settles the answer; one without an action behind it counts as enabled.
    GAction* action = webkit_context_menu_item_get_gaction(item);
    return action == nullptr || g_action_get_enabled(action);
  }
  return false;
}

WebKitContextMenuAction stockAction(ContextMenuAction action) {
  switch (action) {
    case ContextMenuAction::Cut:
      return WEBKIT_CONTEXT_MENU_ACTION_CUT;
    case ContextMenuAction::Copy:
      return WEBKIT_CONTEXT_MENU_ACTION_COPY;
    case ContextMenuAction::Paste:
      return WEBKIT_CONTEXT_MENU_ACTION_PASTE;
    case ContextMenuAction::SelectAll:
      return WEBKIT_CONTEXT_MENU_ACTION_SELECT_ALL;
    default:
      // Separator and OpenLink have no stock counterpart; onContextMenu builds those before it
      // gets here.
      return WEBKIT_CONTEXT_MENU_ACTION_NO_ACTION;
  }
}

// "打开链接" hands the address to the system, as a click on the link does.
WebKitContextMenuItem* openLinkItem(GtkShell& shell, const ContextMenuItem& item,
                                    const std::string& uri) {
  GSimpleAction* action = g_simple_action_new("open-link", G_VARIANT_TYPE_STRING);
  g_signal_connect(action, "activate",
                   G_CALLBACK(+[](GSimpleAction*, GVariant* target, gpointer data) {
                     auto& me = *static_cast<GtkShell*>(data);
                     // The address travels as the action's string target, so the handler needs no
                     // state of its own beyond the shell.
                     const std::string address = g_variant_get_string(target, nullptr);
                     // An address that isExternalWebAddress turns down makes the click do nothing,
                     // without a log line.
                     if (!isExternalWebAddress(address)) return;
                     auto opened = me.platform().openWithSystem(address);
                     if (!opened) me.log("the link could not be opened: " + opened.error());
                   }),
                   &shell);
  WebKitContextMenuItem* menuItem = webkit_context_menu_item_new_from_gaction(
      G_ACTION(action), item.label.c_str(), g_variant_new_string(uri.c_str()));
  // The menu item keeps its own reference to the action, so only the one from g_simple_action_new
  // is dropped here.
  g_object_unref(action);
  return menuItem;
}

gboolean onContextMenu(WebKitWebView*, WebKitContextMenu* menu, GdkEvent*, WebKitHitTestResult* hit,
                       gpointer data) {
  auto& shell = *static_cast<GtkShell*>(data);
  ContextMenuFacts facts;
  facts.editable = webkit_hit_test_result_context_is_editable(hit);
  // Either source is enough. This has to run before the menu is emptied below, because the
  // proposed Copy entry is gone afterwards.
  facts.hasSelection =
      proposedMenuCanCopy(menu) || webkit_hit_test_result_context_is_selection(hit);
  if (webkit_hit_test_result_context_is_link(hit))
    if (const char* uri = webkit_hit_test_result_get_link_uri(hit)) facts.linkUri = uri;

  const auto items = contextMenuItems(facts);
  webkit_context_menu_remove_all(menu);
  std::string offered;
  for (const auto& item : items) {
    WebKitContextMenuItem* menuItem = nullptr;
    if (item.action == ContextMenuAction::Separator) {
      menuItem = webkit_context_menu_item_new_separator();
    } else if (item.action == ContextMenuAction::OpenLink) {
      menuItem = openLinkItem(shell, item, facts.linkUri);
    } else {
      menuItem = webkit_context_menu_item_new_from_stock_action_with_label(stockAction(item.action),
                                                                           item.label.c_str());
      if (!item.enabled)
        if (GAction* action = webkit_context_menu_item_get_gaction(menuItem))
          if (G_IS_SIMPLE_ACTION(action))
            g_simple_action_set_enabled(G_SIMPLE_ACTION(action), FALSE);
    }
    webkit_context_menu_append(menu, menuItem);
    // Builds the debug list without separators: an enabled A followed by a disabled B gives
    // "A,B(disabled)".
    if (item.action != ContextMenuAction::Separator)
      offered += (offered.empty() ? "" : ",") + item.label + (item.enabled ? "" : "(disabled)");
  }
  g_log(kLogDomain, G_LOG_LEVEL_DEBUG, "context menu: %s", offered.c_str());
  // TRUE tells WebKit to show no menu at all, which suits an empty list; FALSE lets it show the
  // refilled one.
  return items.empty() ? TRUE : FALSE;
}

}  // namespace

void connectContextMenu(WebKitWebView* view, GtkShell& shell) {
  g_signal_connect(view, "context-menu", G_CALLBACK(onContextMenu), &shell);
}

}  // namespace kp::shell::gtk
