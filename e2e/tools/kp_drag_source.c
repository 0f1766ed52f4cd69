/* A small window that offers files for dragging, like a file manager does.
 * Usage: kp_drag_source FILE...   (the window is placed at 0,0, 240x120) */
#include <gtk/gtk.h>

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
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), NULL);
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
