/* A small window that offers files for dragging, like a file manager does.
 * Usage: kp_drag_source FILE...   (the window is placed at 0,0, 240x120)
 * Prints "pointer-in" when the pointer is over it, and "drag-begin" and
 * "drag-end" as a drag starts and ends, so a test presses the button only
 * once the window is in place and moves to the drop target only once the
 * drag is under way. */
#include <gtk/gtk.h>
#include <stdio.h>

static char** files;

static void on_get(GtkWidget* w, GdkDragContext* c, GtkSelectionData* data, guint info, guint time,
                   gpointer user) {
  (void)w, (void)c, (void)info, (void)time, (void)user;
  int n = 0;
  while (files[n]) n++;
  char** uris = g_new0(char*, n + 1);
  for (int i = 0; i < n; i++) uris[i] = g_filename_to_uri(files[i], NULL, NULL);
  gtk_selection_data_set_uris(data, uris);
  g_strfreev(uris);
}

static void on_drag_event(GtkWidget* w, GdkDragContext* c, gpointer what) {
  (void)w, (void)c;
  printf("%s\n", (const char*)what);
  fflush(stdout);
}

static gboolean on_enter(GtkWidget* w, GdkEventCrossing* e, gpointer user) {
  (void)w, (void)e, (void)user;
  printf("pointer-in\n");
  fflush(stdout);
  return FALSE;
}

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  files = argv + 1;
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "kp-drag-source");
  gtk_window_set_default_size(GTK_WINDOW(window), 240, 120);
  gtk_window_move(GTK_WINDOW(window), 0, 0);
  GtkWidget* label = gtk_event_box_new();
  gtk_container_add(GTK_CONTAINER(label), gtk_label_new("drag me"));
  gtk_container_add(GTK_CONTAINER(window), label);
  GtkTargetList* targets = gtk_target_list_new(NULL, 0);
  gtk_target_list_add_uri_targets(targets, 0);
  gtk_drag_source_set(label, GDK_BUTTON1_MASK, NULL, 0, GDK_ACTION_COPY);
  gtk_drag_source_set_target_list(label, targets);
  gtk_target_list_unref(targets);
  g_signal_connect(label, "drag-data-get", G_CALLBACK(on_get), NULL);
  gtk_widget_add_events(label, GDK_ENTER_NOTIFY_MASK);
  g_signal_connect(label, "enter-notify-event", G_CALLBACK(on_enter), NULL);
  g_signal_connect(label, "drag-begin", G_CALLBACK(on_drag_event), "drag-begin");
  g_signal_connect(label, "drag-end", G_CALLBACK(on_drag_event), "drag-end");
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), NULL);
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
