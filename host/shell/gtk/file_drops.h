// Files dropped from the file manager. WebKit alone gives the page no paths, and
// a drop it does not prevent would navigate the whole page to file://…, so the
// shell takes external file drags itself and tells the page with a "drag-drop"
// event {type: "drop", paths, position}. Drags inside the page are left to WebKit.
#pragma once

#include <webkit2/webkit2.h>

namespace kp::shell::gtk {

class GtkShell;

void connectFileDrops(WebKitWebView* view, GtkShell& shell);

}  // namespace kp::shell::gtk
