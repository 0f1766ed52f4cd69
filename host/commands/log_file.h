// The diagnostic log: `log_to_file` appends the page's text to kestrelpad.log.txt,
// and the host's own lines are written in the page's form.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "dispatch.h"

namespace kp {

inline constexpr std::string_view kLogFileName = "kestrelpad.log.txt";

// Appends `message` as one write to the log in the first folder that accepts
// it; false when none did. Never fails otherwise.
bool appendToLog(const std::vector<std::filesystem::path>& dirs, std::string_view message);

// The folders tried for the log, in order. A folder named for the log (the
// KESTRELPAD_LOG_DIR setting) comes first; without one, the executable's folder,
// unless the copy is installed into a prefix; the user's state folder is always
// the fallback, so a folder that cannot be written does not lose the lines.
std::vector<std::filesystem::path> logFolders(const std::filesystem::path& named,
                                              const std::filesystem::path& executableDir,
                                              bool installed,
                                              const std::filesystem::path& stateDir);

// One line of the host's own in the form of the page's lines, with "[host]" as
// the source: "[YYYY-MM-DD HH:MM:SS] [ERROR] [host] " + message + a line feed,
// in local time for the moment given in nanoseconds since 1970.
std::string hostLogLine(std::string_view message, std::int64_t unixNanos);

std::vector<CommandRow> logCommands();

}  // namespace kp
