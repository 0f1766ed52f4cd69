/* Saves a PNG of an X window (by id) or of the whole screen, as drawn now.
 * Usage: kp_screenshot OUT.png [WINDOW-ID] */
#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <stdlib.h>

int main(int argc, char** argv) {
  if (argc < 2) {
    g_printerr("usage: kp_screenshot OUT.png [WINDOW-ID]\n");
    return 2;
  }
  gtk_init(&argc, &argv);
  /* Read the window's area from the root window: the window itself may use a
   * visual that cannot be copied directly. */
  GdkWindow* root = gdk_get_default_root_window();
  int x = 0, y = 0, w = gdk_window_get_width(root), h = gdk_window_get_height(root);
  if (argc > 2) {
    Window xid = (Window)strtoul(argv[2], NULL, 0);
    GdkWindow* window = gdk_x11_window_foreign_new_for_display(gdk_display_get_default(), xid);
    if (!window) {
      g_printerr("no such window: %s\n", argv[2]);
      return 1;
    }
    gdk_window_get_origin(window, &x, &y);
    w = gdk_window_get_width(window);
    h = gdk_window_get_height(window);
  }
  GdkPixbuf* shot = gdk_pixbuf_get_from_window(root, x, y, w, h);
  if (!shot) {
    g_printerr("cannot read the window\n");
    return 1;
  }
  GError* error = NULL;
  if (!gdk_pixbuf_save(shot, argv[1], "png", &error, NULL)) {
    g_printerr("%s\n", error->message);
    return 1;
  }
  return 0;
}
