// The window's own right-click menu: WebKit proposes a browser's menu (Back,
// Forward, Stop, Reload, Inspect Element, Insert Emoji, input methods), and its
// Reload restarts the page without the close path that stores the note. The
// shell replaces it with an editor's menu in the program's language. (WebKitGTK
// binds no reload keys itself, and the page binds none either.)
#pragma once

#include <webkit2/webkit2.h>

namespace kp::shell::gtk {

class GtkShell;

void connectContextMenu(WebKitWebView* view, GtkShell& shell);

}  // namespace kp::shell::gtk
