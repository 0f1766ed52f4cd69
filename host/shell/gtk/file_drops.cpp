/*
 * Takes over drags of files from other programs and hands their paths to the page as one event.
 * Motion accepts the drag, the drop stores its position and requests the URI list, and the list
 * arrives later in onReceived, which finishes the drag and emits. A DropState tied to the view
 * carries the position between those two steps. Connected handlers run ahead of WebKit's own, so
 * each must stop the signal for the drags it claims.
 */
#include "file_drops.h"

#include <nlohmann/json.hpp>

#include "gtk_shell.h"

namespace kp::shell::gtk {
namespace {

struct DropState {
  GtkShell* shell;
  // Tells our request apart from data WebKit asked for during a drag inside the page, which must
  // pass through untouched.
  bool pending = false;  // our own gtk_drag_get_data is on its way
  int x = 0;
  int y = 0;
};

GdkAtom uriListAtom() { return gdk_atom_intern_static_string("text/uri-list"); }

// An external drag (no source widget in this process) that offers file URIs.
bool isExternalFileDrag(GdkDragContext* context) {
  if (gtk_drag_get_source_widget(context) != nullptr) return false;
  for (GList* t = gdk_drag_context_list_targets(context); t; t = t->next)
    if (GDK_POINTER_TO_ATOM(t->data) == uriListAtom()) return true;
  return false;
}

gboolean onMotion(GtkWidget*, GdkDragContext* context, gint, gint, guint time, gpointer) {
  if (!isExternalFileDrag(context)) return FALSE;  // WebKit handles drags inside the page
  gdk_drag_status(context, GDK_ACTION_COPY, time);
  return TRUE;
}

void onLeave(GtkWidget* widget, GdkDragContext* context, guint, gpointer) {
  // This signal has no return value to claim it with, so the emission is stopped by name before
  // WebKit sees a leave for a drag it was never shown.
  if (isExternalFileDrag(context)) g_signal_stop_emission_by_name(widget, "drag-leave");
}

gboolean onDrop(GtkWidget* widget, GdkDragContext* context, gint x, gint y, guint time,
                gpointer data) {
  if (!isExternalFileDrag(context)) return FALSE;
  auto* state = static_cast<DropState*>(data);
  state->pending = true;
  state->x = x;
  state->y = y;
  gtk_drag_get_data(widget, context, uriListAtom(), time);
  return TRUE;
}

void onReceived(GtkWidget* widget, GdkDragContext* context, gint, gint, GtkSelectionData* selection,
                guint, guint time, gpointer data) {
  auto* state = static_cast<DropState*>(data);
  if (!state->pending) return;
  state->pending = false;
  g_signal_stop_emission_by_name(widget, "drag-data-received");

  nlohmann::json paths = nlohmann::json::array();
  if (gchar** uris = gtk_selection_data_get_uris(selection)) {
    for (gchar** u = uris; *u; ++u) {
      // A URI that names no local file yields null and is skipped, so a mixed drop still delivers
      // its files.
      if (gchar* file = g_filename_from_uri(*u, nullptr, nullptr)) {
        paths.push_back(std::string(file));
        g_free(file);
      }
    }
    g_strfreev(uris);
  }
  // Ends the drag on the source's side, successful only if a path was found. The FALSE tells the
  // source not to delete its files.
  gtk_drag_finish(context, !paths.empty(), FALSE, time);
  if (paths.empty()) return;
  // The page expects physical pixels and divides by its device pixel ratio.
  const int scale = gtk_widget_get_scale_factor(widget);
  // GTK reports logical pixels: a drop at x 120 with scale 2 is sent as 240. The replace handler
  // in dump keeps a file name that is not valid UTF-8 from throwing.
  nlohmann::json payload = {{"type", "drop"},
                            {"paths", paths},
                            {"position", {{"x", state->x * scale}, {"y", state->y * scale}}}};
  state->shell->emit("drag-drop",
                     payload.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

}  // namespace

void connectFileDrops(WebKitWebView* view, GtkShell& shell) {
  auto* state = new DropState{&shell};
  // The view owns the state and deletes it when it is finalized, so the four handlers below can
  // share the bare pointer.
  g_object_set_data_full(G_OBJECT(view), "kp-drop-state", state,
                         [](gpointer p) { delete static_cast<DropState*>(p); });
  g_signal_connect(view, "drag-motion", G_CALLBACK(onMotion), state);
  g_signal_connect(view, "drag-leave", G_CALLBACK(onLeave), state);
  g_signal_connect(view, "drag-drop", G_CALLBACK(onDrop), state);
  g_signal_connect(view, "drag-data-received", G_CALLBACK(onReceived), state);
}

}  // namespace kp::shell::gtk
