// Pasting media from the system clipboard: a picture (a screenshot, or one
// copied from an office program) is staged into images/ like a picture the
// page hands over; copied files are reported as paths for the page to import
// like files dropped from the file manager.
#pragma once

#include <vector>

#include "dispatch.h"

namespace kp {

// paste_clipboard_media.
std::vector<CommandRow> clipboardMediaCommands();

}  // namespace kp
