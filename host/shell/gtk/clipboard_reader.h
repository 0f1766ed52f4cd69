// Reads pictures and copied files from the GTK clipboard for the commands.
#pragma once

#include <cstdint>

#include "clipboard_content.h"
#include "outcome.h"

namespace kp::shell::gtk {

// Asks the GTK thread for the clipboard's formats and the one worth reading,
// and waits (on the calling worker thread) for the answer. Pictures are
// decoded here, off the GTK thread; see Platform::readClipboardMedia.
Outcome<ClipboardMedia> readClipboardMedia(std::uint64_t maxImageBytes);

}  // namespace kp::shell::gtk
