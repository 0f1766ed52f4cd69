#include "close_handshake.h"

#include <gdk/gdk.h>

#include <utility>

namespace kp::shell::gtk {
namespace {
constexpr guint kCloseGraceMs = 2000;  // how long the page may take to store its note
constexpr guint kKeyDrainMs = 150;     // keys still in flight reach the page first
}  // namespace

CloseHandshake::~CloseHandshake() {
  if (askTimer_) g_source_remove(askTimer_);
  if (graceTimer_) g_source_remove(graceTimer_);
}

bool CloseHandshake::holdClose(bool pageReady) {
  if (finished_) return false;
  // A page that never got going has nothing to store.
  if (!pageReady) {
    finished_ = true;
    return false;
  }
  if (started_) return true;
  started_ = true;
  // Keys typed just before the close may still be on their way to the page (the
  // X queue, then WebKit's own key queue). Fetching what the X server has lets
  // the event loop hand those keys on before the timer below asks the page to
  // store its note.
  if (GdkDisplay* display = gdk_display_get_default()) gdk_display_sync(display);
  askTimer_ = g_timeout_add(
      kKeyDrainMs,
      +[](gpointer me) -> gboolean {
        auto* self = static_cast<CloseHandshake*>(me);
        self->askTimer_ = 0;
        self->hooks_.askPage();
        return G_SOURCE_REMOVE;
      },
      this);
  graceTimer_ = g_timeout_add(
      kKeyDrainMs + kCloseGraceMs,
      +[](gpointer me) -> gboolean {
        auto* self = static_cast<CloseHandshake*>(me);
        self->graceTimer_ = 0;
        self->finish();
        return G_SOURCE_REMOVE;
      },
      this);
  return true;
}

void CloseHandshake::pageStored() {
  if (started_) finish();
}

void CloseHandshake::closeNow() { finish(); }

void CloseHandshake::finish() {
  if (finished_) return;
  finished_ = true;
  if (askTimer_) g_source_remove(std::exchange(askTimer_, 0));
  if (graceTimer_) g_source_remove(std::exchange(graceTimer_, 0));
  hooks_.closeWindow();
}

}  // namespace kp::shell::gtk
