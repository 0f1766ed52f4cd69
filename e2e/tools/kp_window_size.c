/* Takes an X window out of the maximised state and gives it a size, as a user
 * dragging its border would; the window manager does both.
 * Usage: kp_window_size WINDOW-ID WIDTH HEIGHT */
#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <stdlib.h>

int main(int argc, char** argv) {
  if (argc != 4) {
    g_printerr("usage: kp_window_size WINDOW-ID WIDTH HEIGHT\n");
    return 2;
  }
  gtk_init(&argc, &argv);
  GdkDisplay* display = gdk_display_get_default();
  Window xid = (Window)strtoul(argv[1], NULL, 0);
  GdkWindow* window = gdk_x11_window_foreign_new_for_display(display, xid);
  if (!window) {
    g_printerr("no such window: %s\n", argv[1]);
    return 1;
  }
  /* A maximised window keeps the screen's size whatever it is asked for, so
   * the state goes first; the window manager handles the requests in order. */
  gdk_window_unmaximize(window);
  gdk_window_resize(window, atoi(argv[2]), atoi(argv[3]));
  gdk_display_sync(display);
  return 0;
}
