/* The reference for start-up and memory figures: the least a WebKitGTK app can
 * be — one window, one web view, an empty page from a custom scheme that reports
 * "ready" from its script, printed on stdout like the app's own report. The
 * page sends the time its navigation started (performance.timeOrigin) with
 * it, printed on the line before as "navigation-start <ms since the epoch>".
 *
 * Given a directory as its second argument, the window shows the page built
 * there instead (its index.html and the files it loads), served from the same
 * custom scheme; that page reports "ready" with the same request. */
#include <gtk/gtk.h>
#include <stdio.h>
#include <string.h>
#include <webkit2/webkit2.h>

static const char* kPage =
    "<!doctype html><html><head><meta charset=utf-8><title>bare</title></head><body>"
    "<script>fetch('bare://app/ready?'+performance.timeOrigin,{method:'POST'});</script>"
    "</body></html>";

static const char* page_dir = NULL;

static const char* mime_type(const char* path) {
  if (g_str_has_suffix(path, ".js")) return "text/javascript";
  if (g_str_has_suffix(path, ".css")) return "text/css";
  return "text/html";
}

static void on_request(WebKitURISchemeRequest* request, gpointer data) {
  (void)data;
  const char* path = webkit_uri_scheme_request_get_path(request);
  char* body = NULL;
  gsize size = 0;
  if (strcmp(path, "/ready") == 0) {
    const char* query = strchr(webkit_uri_scheme_request_get_uri(request), '?');
    if (query) printf("navigation-start %s\n", query + 1);
    printf("ready\n");
    fflush(stdout);
    body = g_strdup("null");
    size = 4;
  } else if (!page_dir) {
    body = g_strdup(kPage);
    size = strlen(kPage);
  } else if (strstr(path, "..") == NULL) {
    char* file = g_build_filename(page_dir, path, NULL);
    if (!g_file_get_contents(file, &body, &size, NULL)) body = NULL;
    g_free(file);
  }
  if (!body) {
    GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, path);
    webkit_uri_scheme_request_finish_error(request, error);
    g_error_free(error);
    return;
  }
  GInputStream* stream = g_memory_input_stream_new_from_data(body, (gssize)size, g_free);
  webkit_uri_scheme_request_finish(request, stream, (gint64)size, mime_type(path));
  g_object_unref(stream);
}

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  const char* dir = argc > 1 ? argv[1] : "/tmp/kp-bare-profile";
  if (argc > 2) page_dir = argv[2];
  WebKitWebsiteDataManager* manager = webkit_website_data_manager_new(
      "base-data-directory", dir, "base-cache-directory", dir, NULL);
  WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(manager);
  webkit_web_context_register_uri_scheme(context, "bare", on_request, NULL, NULL);
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 1200, 800);
  gtk_window_maximize(GTK_WINDOW(window));
  GtkWidget* view = webkit_web_view_new_with_context(context);
  gtk_container_add(GTK_CONTAINER(window), view);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), NULL);
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), "bare://app/index.html");
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
