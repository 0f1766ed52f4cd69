// The page bridge on the kestrelpad:// scheme: the embedded page files, the
// command channel (POST /ipc/<command>) and the shell operations (POST /shell/<op>).
#pragma once

#include <webkit2/webkit2.h>

namespace kp::shell::gtk {

class GtkShell;

void registerBridge(WebKitWebContext* context, GtkShell& shell);

}  // namespace kp::shell::gtk
