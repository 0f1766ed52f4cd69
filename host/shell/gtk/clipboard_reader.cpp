#include "clipboard_reader.h"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtk/gtk.h>
#ifdef GDK_WINDOWING_X11
#include <gdk/gdkx.h>
#endif

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "main_thread.h"
#include "names.h"

namespace kp::shell::gtk {
namespace {

using Clock = std::chrono::steady_clock;

// How long the clipboard's owner may take to hand over its content. Local
// transfers of even the largest pictures take a fraction of that.
constexpr auto kOwnerTimeout = std::chrono::seconds(10);
// How often the GTK thread looks whether the owner is still there.
constexpr guint kWatchIntervalMs = 100;

// What the GTK thread hands to the waiting worker: the format it read and its
// bytes; no format when there was nothing worth reading.
struct RawClipboard {
  std::optional<ClipboardTarget> target;
  std::string bytes;
  std::uint64_t refusedSize = 0;  // a picture's bytes were not copied: too many
};

// One read in flight. `result` is shared with the worker under the mutex; the
// other fields belong to the GTK thread.
struct PendingRead {
  std::mutex mutex;
  std::condition_variable answered;
  std::optional<Outcome<RawClipboard>> result;

  std::uint64_t maxImageBytes = 0;
  std::optional<ClipboardTarget> target;
  bool finished = false;
  guint watch = 0;
  unsigned long owner = 0;  // the X11 window owning the clipboard when the read began
  Clock::time_point deadline;
};
using ReadRef = std::shared_ptr<PendingRead>;

// The X11 window that owns the clipboard; 0 when nobody does or on other displays.
unsigned long clipboardOwner() {
#ifdef GDK_WINDOWING_X11
  GdkDisplay* display = gdk_display_get_default();
  if (display && GDK_IS_X11_DISPLAY(display))
    return XGetSelectionOwner(GDK_DISPLAY_XDISPLAY(display),
                              gdk_x11_get_xatom_by_name_for_display(display, "CLIPBOARD"));
#endif
  return 0;
}

// GTK thread. Hands the answer to the worker; later callbacks of the same read
// (GTK gives up on a vanished owner only after its own, longer timeout) find
// it finished and do nothing.
void finish(const ReadRef& read, Outcome<RawClipboard> outcome) {
  if (read->finished) return;
  read->finished = true;
  if (read->watch != 0) g_source_remove(read->watch);
  read->watch = 0;
  std::lock_guard lock(read->mutex);
  read->result.emplace(std::move(outcome));
  read->answered.notify_all();
}

gboolean watchOwner(gpointer data) {
  const ReadRef& read = *static_cast<ReadRef*>(data);
  const char* cause = nullptr;
  if (read->owner != 0 && clipboardOwner() != read->owner)
    cause = "the program that held the clipboard went away during the read";
  else if (Clock::now() > read->deadline)
    cause = "the program that holds the clipboard did not answer";
  if (!cause) return G_SOURCE_CONTINUE;
  read->watch = 0;  // this source ends by returning G_SOURCE_REMOVE
  finish(read, Failure{cause});
  return G_SOURCE_REMOVE;
}

// True when GdkPixbuf has an enabled loader for the MIME type.
bool decodableByPixbuf(std::string_view mime) {
  bool found = false;
  GSList* formats = gdk_pixbuf_get_formats();
  for (GSList* f = formats; f && !found; f = f->next) {
    auto* format = static_cast<GdkPixbufFormat*>(f->data);
    if (gdk_pixbuf_format_is_disabled(format)) continue;
    gchar** types = gdk_pixbuf_format_get_mime_types(format);
    for (gchar** t = types; t && *t && !found; ++t) found = asciiLower(*t) == mime;
    g_strfreev(types);
  }
  g_slist_free(formats);
  return found;
}

void onContents(GtkClipboard*, GtkSelectionData* data, gpointer box) {
  std::unique_ptr<ReadRef> ref(static_cast<ReadRef*>(box));
  const ReadRef& read = *ref;
  if (read->finished) return;
  const gint length = data ? gtk_selection_data_get_length(data) : -1;
  if (length < 0) {
    finish(read, Failure{"the program that held the clipboard did not hand over its content"});
    return;
  }
  RawClipboard raw{read->target, {}, 0};
  const auto size = static_cast<std::uint64_t>(length);
  if (read->target->kind == ClipboardTarget::Kind::Image && size > read->maxImageBytes) {
    raw.refusedSize = size;
  } else {
    raw.bytes.assign(reinterpret_cast<const char*>(gtk_selection_data_get_data(data)),
                     static_cast<std::size_t>(length));
  }
  finish(read, std::move(raw));
}

void onTargets(GtkClipboard* clipboard, GdkAtom* atoms, gint count, gpointer box) {
  std::unique_ptr<ReadRef> ref(static_cast<ReadRef*>(box));
  const ReadRef& read = *ref;
  if (read->finished) return;
  std::vector<std::string> offered;
  for (gint i = 0; atoms && i < count; ++i) {
    gchar* name = gdk_atom_name(atoms[i]);
    offered.emplace_back(name);
    g_free(name);
  }
  read->target = chooseClipboardTarget(offered, decodableByPixbuf);
  if (!read->target) {
    finish(read, RawClipboard{});
    return;
  }
  gtk_clipboard_request_contents(clipboard, gdk_atom_intern(read->target->name.c_str(), FALSE),
                                 onContents, new ReadRef(read));
}

// GTK thread: asks for the offered formats; the callbacks do the rest.
void startRead(const ReadRef& read) {
  read->owner = clipboardOwner();
  read->deadline = Clock::now() + kOwnerTimeout;
  read->watch =
      g_timeout_add_full(G_PRIORITY_DEFAULT, kWatchIntervalMs, watchOwner, new ReadRef(read),
                         [](gpointer data) { delete static_cast<ReadRef*>(data); });
  gtk_clipboard_request_targets(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD), onTargets,
                                new ReadRef(read));
}

struct LoaderUnref {
  void operator()(GdkPixbufLoader* loader) const { g_object_unref(loader); }
};

// What the loader learnt from the picture's header.
struct PictureSize {
  std::uint64_t maxImageBytes = 0;
  bool headerOnly = false;  // the bytes are kept as they are: stop after the size
  bool known = false;
  std::uint64_t width = 0;
  std::uint64_t height = 0;
  bool tooLarge() const { return width * height * 4 > maxImageBytes; }
};

void onSizePrepared(GdkPixbufLoader* loader, gint width, gint height, gpointer data) {
  auto* size = static_cast<PictureSize*>(data);
  size->known = true;
  size->width = static_cast<std::uint64_t>(std::max(width, 0));
  size->height = static_cast<std::uint64_t>(std::max(height, 0));
  // A zero size tells the loader to stop before it allocates the pixels.
  if (size->headerOnly || size->tooLarge()) gdk_pixbuf_loader_set_size(loader, 0, 0);
}

std::string takeMessage(GError*& error, const char* fallback) {
  std::string text = error && error->message ? error->message : fallback;
  g_clear_error(&error);
  return text;
}

// Worker thread. PNG and JPEG are kept as they are once their header shows a
// size within the limit; other pictures are decoded and written as PNG.
Outcome<ClipboardMedia> pictureForStaging(std::string bytes, const std::string& format,
                                          std::uint64_t maxImageBytes) {
  const std::optional<std::string> kept = storableImageMime(format);
  PictureSize size{maxImageBytes, kept.has_value()};
  GError* error = nullptr;
  GdkPixbufLoader* made = gdk_pixbuf_loader_new_with_mime_type(asciiLower(format).c_str(), &error);
  if (!made) {
    g_clear_error(&error);
    made = gdk_pixbuf_loader_new();  // let GdkPixbuf recognise the bytes
  }
  std::unique_ptr<GdkPixbufLoader, LoaderUnref> loader(made);
  g_signal_connect(made, "size-prepared", G_CALLBACK(onSizePrepared), &size);

  constexpr std::size_t kChunk = 64 * 1024;
  std::optional<std::string> unreadable;
  for (std::size_t at = 0; at < bytes.size(); at += kChunk) {
    const std::size_t n = std::min(kChunk, bytes.size() - at);
    if (!gdk_pixbuf_loader_write(made, reinterpret_cast<const guchar*>(bytes.data() + at), n,
                                 &error)) {
      if (!size.known) unreadable = takeMessage(error, "unknown picture format");
      g_clear_error(&error);
      break;
    }
    if (size.known && (kept || size.tooLarge())) break;
  }
  // Stopped early the loader reports the missing rest; only a decoded picture needs it.
  const bool complete = gdk_pixbuf_loader_close(made, &error);
  const std::string closeCause = takeMessage(error, "incomplete picture");
  g_signal_handlers_disconnect_by_data(made, &size);

  if (unreadable) return Failure{"the picture could not be read: " + *unreadable};
  if (!size.known) return Failure{"the picture could not be read: " + closeCause};
  if (size.tooLarge()) {
    ClipboardMedia media;
    media.kind = ClipboardMedia::Kind::TooLarge;
    media.detail = std::to_string(size.width) + "×" + std::to_string(size.height) + " pixels";
    return media;
  }
  ClipboardMedia media;
  media.kind = ClipboardMedia::Kind::Image;
  if (kept) {
    media.mime = *kept;
    media.bytes = std::move(bytes);
    return media;
  }
  GdkPixbuf* pixbuf = gdk_pixbuf_loader_get_pixbuf(made);
  if (!complete || !pixbuf) return Failure{"the picture could not be decoded: " + closeCause};
  gchar* png = nullptr;
  gsize length = 0;
  if (!gdk_pixbuf_save_to_buffer(pixbuf, &png, &length, "png", &error, nullptr))
    return Failure{"the picture could not be converted to PNG: " +
                   takeMessage(error, "unknown error")};
  media.mime = "image/png";
  media.bytes.assign(png, length);
  g_free(png);
  return media;
}

}  // namespace

Outcome<ClipboardMedia> readClipboardMedia(std::uint64_t maxImageBytes) {
  auto read = std::make_shared<PendingRead>();
  read->maxImageBytes = maxImageBytes;
  postToMain([read] { startRead(read); });
  std::unique_lock lock(read->mutex);
  // The GTK thread answers within the owner timeout; this only guards against
  // a window whose loop no longer turns.
  if (!read->answered.wait_for(lock, kOwnerTimeout * 3, [&] { return read->result.has_value(); }))
    return Failure{"the window did not answer"};
  Outcome<RawClipboard> raw = std::move(*read->result);
  lock.unlock();
  if (!raw) return Failure{raw.error()};

  ClipboardMedia media;
  if (!raw->target) return media;
  if (raw->target->kind == ClipboardTarget::Kind::FileList) {
    media.kind = ClipboardMedia::Kind::Files;
    media.files = copiedFilePaths(raw->bytes);
    return media;
  }
  if (raw->refusedSize > 0) {
    media.kind = ClipboardMedia::Kind::TooLarge;
    media.detail = std::to_string(raw->refusedSize) + " bytes";
    return media;
  }
  return pictureForStaging(std::move(raw->bytes), raw->target->name, maxImageBytes);
}

}  // namespace kp::shell::gtk
