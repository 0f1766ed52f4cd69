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

// Appends `message` as one write to the log in the first folder that accepts it.
// Never fails: a log that cannot be written is simply not written.
void appendToLog(const std::vector<std::filesystem::path>& dirs, std::string_view message);

// One line of the host's own in the form of the page's lines, with "[host]" as
// the source: "[YYYY-MM-DD HH:MM:SS] [ERROR] [host] " + message + a line feed,
// in local time for the moment given in nanoseconds since 1970.
std::string hostLogLine(std::string_view message, std::int64_t unixNanos);

std::vector<CommandRow> logCommands();

}  // namespace kp
