/* Owns the CLIPBOARD selection with several targets at once, as office
 * programs and file managers do (xclip can offer only one).
 *
 * Usage: kp_clipboard_owner [--vanish-on TARGET] [--stall-on TARGET] TARGET=FILE...
 *   TARGET=FILE          offers the file's bytes as they are under TARGET
 *   TARGET=convert:FILE  offers the picture FILE converted by GdkPixbuf to the
 *                        format of TARGET (image/bmp, image/tiff, image/jpeg, ...)
 *   --vanish-on TARGET   exits without answering when TARGET is asked for,
 *                        like a program that quits in the middle of a paste
 *   --stall-on TARGET    never answers when TARGET is asked for, like a hung program
 * Prints "ready" once it owns the clipboard; exits when another program takes it. */
#include <gtk/gtk.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

typedef struct {
  char* target;
  gchar* bytes;
  gsize length;
} Offer;

static Offer* offers;
static int offer_count;
static const char* vanish_on;
static const char* stall_on;

/* The GdkPixbuf saver for a MIME type ("image/x-ms-bmp" → "bmp"). */
static char* saver_for(const char* mime) {
  char* found = NULL;
  GSList* formats = gdk_pixbuf_get_formats();
  for (GSList* f = formats; f && !found; f = f->next) {
    GdkPixbufFormat* format = f->data;
    if (!gdk_pixbuf_format_is_writable(format)) continue;
    gchar** types = gdk_pixbuf_format_get_mime_types(format);
    for (gchar** t = types; *t && !found; t++)
      if (g_ascii_strcasecmp(*t, mime) == 0) found = gdk_pixbuf_format_get_name(format);
    g_strfreev(types);
  }
  g_slist_free(formats);
  return found;
}

static gboolean load_offer(Offer* offer, const char* source) {
  GError* error = NULL;
  gboolean ok;
  if (g_str_has_prefix(source, "convert:")) {
    char* saver = saver_for(offer->target);
    GdkPixbuf* picture = gdk_pixbuf_new_from_file(source + strlen("convert:"), &error);
    ok = saver && picture &&
         gdk_pixbuf_save_to_buffer(picture, &offer->bytes, &offer->length, saver, &error, NULL);
    g_free(saver);
    if (picture) g_object_unref(picture);
  } else {
    ok = g_file_get_contents(source, &offer->bytes, &offer->length, &error);
  }
  if (!ok)
    fprintf(stderr, "cannot offer %s: %s\n", offer->target, error ? error->message : "no saver");
  g_clear_error(&error);
  return ok;
}

static void on_get(GtkClipboard* clipboard, GtkSelectionData* data, guint index, gpointer user) {
  (void)clipboard, (void)user;
  if (vanish_on && strcmp(offers[index].target, vanish_on) == 0) _exit(0);
  if (stall_on && strcmp(offers[index].target, stall_on) == 0)
    for (;;) pause();
  gtk_selection_data_set(data, gtk_selection_data_get_target(data), 8,
                         (const guchar*)offers[index].bytes, (gint)offers[index].length);
}

static void on_clear(GtkClipboard* clipboard, gpointer user) {
  (void)clipboard, (void)user;
  gtk_main_quit();
}

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  offers = g_new0(Offer, argc);
  for (int i = 1; i < argc; i++) {
    if (strcmp(argv[i], "--vanish-on") == 0 && i + 1 < argc) {
      vanish_on = argv[++i];
      continue;
    }
    if (strcmp(argv[i], "--stall-on") == 0 && i + 1 < argc) {
      stall_on = argv[++i];
      continue;
    }
    char* equals = strchr(argv[i], '=');
    if (!equals) {
      fprintf(stderr, "expected TARGET=FILE, got %s\n", argv[i]);
      return 2;
    }
    Offer* offer = &offers[offer_count];
    offer->target = g_strndup(argv[i], (gsize)(equals - argv[i]));
    if (!load_offer(offer, equals + 1)) return 1;
    offer_count++;
  }
  GtkTargetEntry* entries = g_new0(GtkTargetEntry, offer_count);
  for (int i = 0; i < offer_count; i++) {
    entries[i].target = offers[i].target;
    entries[i].info = (guint)i;
  }
  GtkClipboard* clipboard = gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
  if (!gtk_clipboard_set_with_data(clipboard, entries, (guint)offer_count, on_get, on_clear,
                                   NULL)) {
    fprintf(stderr, "cannot own the clipboard\n");
    return 1;
  }
  printf("ready\n");
  fflush(stdout);
  gtk_main();
  return 0;
}
