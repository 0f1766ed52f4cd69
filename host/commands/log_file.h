// The diagnostic log: `log_to_file` appends the page's text to kestrelpad.log.txt.
#pragma once

#include <filesystem>
#include <string_view>
#include <vector>

#include "dispatch.h"

namespace kp {

inline constexpr std::string_view kLogFileName = "kestrelpad.log.txt";

// Appends `message` as one write to the log in the first folder that accepts it.
// Never fails: a log that cannot be written is simply not written.
void appendToLog(const std::vector<std::filesystem::path>& dirs, std::string_view message);

std::vector<CommandSpec> logCommands();

}  // namespace kp
