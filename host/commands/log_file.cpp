#include "log_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace kp {

void appendToLog(const std::vector<std::filesystem::path>& dirs, std::string_view message) {
  for (const auto& dir : dirs) {
    const auto path = dir / kLogFileName;
    // O_APPEND makes each call one write at the end, also when two copies log at once.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) continue;
    const char* data = message.data();
    std::size_t left = message.size();
    while (left > 0) {
      ssize_t n = ::write(fd, data, left);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      data += n;
      left -= static_cast<std::size_t>(n);
    }
    ::close(fd);
    return;
  }
}

std::vector<CommandSpec> logCommands() {
  return {{"log_to_file",
           {{"message", ArgType::String}},
           [](const Args& args, Platform& platform) -> CommandResult {
             appendToLog(platform.logDirs(), args.str("message"));
             return OrderedJson(nullptr);
           }}};
}

}  // namespace kp
