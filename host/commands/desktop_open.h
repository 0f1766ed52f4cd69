// Files handed to the program by the desktop. A file manager runs
// `kestrelpad NOTE.md` for a double-click; when a copy is already running, the
// new launch passes its files to that copy over the local socket and exits.
// Either way each file reaches the page as an "open-file" event, which opens it
// as the File menu's 打开 Markdown 文件 does.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace kp {

struct LaunchArguments {
  bool automation = false;                   // --automation: WebDriver may drive the page
  std::vector<std::filesystem::path> files;  // absolute, in the order given
};

// Reads the command line, each argument UTF-8 text (on Windows the wide
// command line converted, not the ANSI argv). Other options are left to the
// toolkit; every other argument is a file, a relative path is taken from
// `workingDir`, and a file: address is turned into its path.
LaunchArguments parseLaunchArguments(int argc, const char* const* argv,
                                     const std::filesystem::path& workingDir);

// What a later launch sends the running copy: what the desktop gave it to
// raise a window where focus stealing is prevented (the X11 startup
// notification id and the Wayland xdg-activation token) and its files. Paths
// travel as their text (the bytes on Linux, UTF-8 on Windows) and never hold
// a NUL, so NUL separates the fields.
struct Handover {
  std::string startupId;
  std::vector<std::filesystem::path> files;
  std::string activationToken;

  bool operator==(const Handover&) const = default;
};

std::string encodeHandover(const Handover& handover);
Handover decodeHandover(std::string_view message);

// Which of the handed-over ids the running copy presents its window with: the
// xdg-activation token on a Wayland display when there is one, the startup id
// otherwise (X11 reads the time of the user's click from it). Empty when the
// launch had neither.
std::string activationIdFor(const Handover& handover, bool waylandDisplay);

// The most a running copy reads from one later launch.
inline constexpr std::size_t kMaxHandoverBytes = 64 * 1024;

// The payload of the page's "open-file" event for `path`: {path, content} when
// the file is UTF-8 text, {path, error} otherwise (the error as open_md_file
// gives it). JSON text.
std::string openFileEventPayload(const std::filesystem::path& path);

}  // namespace kp
