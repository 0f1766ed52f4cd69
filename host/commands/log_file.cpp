#include "log_file.h"

#include <cstdio>

#include "file_ops.h"

namespace kp {

bool appendToLog(const std::vector<std::filesystem::path>& dirs, std::string_view message) {
  for (const auto& dir : dirs) {
    // Appending makes each call one write at the end, also when two copies log at once.
    auto file = openForAppend(dir / kLogFileName);
    if (!file) continue;
    // A folder that takes the file but not its bytes (a full disk) passes the
    // line on to the next one.
    if (writeAll(file->get(), message)) return true;
  }
  return false;
}

std::vector<std::filesystem::path> logFolders(const std::filesystem::path& named,
                                              const std::filesystem::path& executableDir,
                                              bool installed,
                                              const std::filesystem::path& stateDir) {
  std::vector<std::filesystem::path> dirs;
  if (!named.empty())
    dirs.push_back(named);
  else if (!executableDir.empty() && !installed)
    dirs.push_back(executableDir);
  if (!stateDir.empty() && (dirs.empty() || dirs.front() != stateDir)) dirs.push_back(stateDir);
  return dirs;
}

std::string hostLogLine(std::string_view message, std::int64_t unixNanos) {
  const std::tm t = localTime(unixNanos);
  char time[64];
  std::snprintf(time, sizeof time, "%04d-%02d-%02d %02d:%02d:%02d", t.tm_year + 1900, t.tm_mon + 1,
                t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
  std::string line = "[";
  line += time;
  line += "] [ERROR] [host] ";
  line += message;
  line += '\n';
  return line;
}

std::vector<CommandRow> logCommands() {
  return {{"log_to_file",
           {{"message", ArgType::String}},
           [](const Args& args, Platform& platform) -> CommandResult {
             // Where no folder takes the line, the standard error stream does.
             if (!appendToLog(platform.logDirs(), args.str("message")))
               (void)writeAll(2, args.str("message"));
             return OrderedJson(nullptr);
           }}};
}

}  // namespace kp
