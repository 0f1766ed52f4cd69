// Reads pictures and copied files from the Windows clipboard for the commands.
#pragma once

#include <windows.h>

#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

#include "clipboard_content.h"
#include "outcome.h"

namespace kp::shell::win32 {

// Opens the clipboard (trying again for a moment while another program holds
// it), picks a format by the portable rules, and copies it out; pictures are
// decoded after the clipboard was closed again. Windows formats go by these
// names: "HTML Format" as text/html, CF_HDROP as a list of copied files, the
// registered "PNG" as image/png, "JFIF" as image/jpeg (and formats registered
// under a picture's MIME type by it), CF_DIBV5 and CF_DIB as pictures decoded
// here and written as PNG. See Platform::readClipboardMedia.
Outcome<ClipboardMedia> readClipboardMedia(std::uint64_t maxImageBytes);

// The files a CF_HDROP block names (a DROPFILES header, then NUL-terminated
// names ending with an empty one), read within the block's `size` bytes.
std::vector<std::filesystem::path> droppedFilePaths(const void* block, std::size_t size);

}  // namespace kp::shell::win32
