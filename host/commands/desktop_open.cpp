#include "desktop_open.h"

#include <cstring>

#include "dispatch.h"
#include "file_urls.h"
#include "local_files.h"
#include "path_text.h"

namespace kp {

namespace fs = std::filesystem;

LaunchArguments parseLaunchArguments(int argc, const char* const* argv,
                                     const fs::path& workingDir) {
  LaunchArguments out;
  bool optionsEnded = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (!optionsEnded && arg == "--") {
      optionsEnded = true;
      continue;
    }
    if (!optionsEnded && arg == "--automation") {
      out.automation = true;
      continue;
    }
    if (!optionsEnded && arg.starts_with("-") && arg.size() > 1) continue;
    if (arg.empty()) continue;
    if (arg.starts_with("file://")) {
      if (auto path = localPathFromFileUrl(arg.substr(7))) out.files.push_back(*path);
      continue;
    }
    // Arguments are UTF-8 text: on Windows the shell hands over the wide command
    // line converted to UTF-8, never the ANSI argv.
    const fs::path path = pathFromText(arg);
    out.files.push_back(path.is_absolute() ? path : workingDir / path);
  }
  for (auto& file : out.files) file = file.lexically_normal();
  return out;
}

// The fields in order: startup id, activation token, then one per file. The
// token is never an absolute path, so a copy that knows only the startup id and
// the files drops it.
std::string encodeHandover(const Handover& handover) {
  std::string message = handover.startupId;
  message.push_back('\0');
  message += handover.activationToken;
  message.push_back('\0');
  for (const auto& file : handover.files) {
    message += pathText(file);
    message.push_back('\0');
  }
  return message;
}

Handover decodeHandover(std::string_view message) {
  Handover out;
  std::size_t fieldCount = 0;
  while (!message.empty()) {
    const auto end = message.find('\0');
    // A field cut short (the sender stopped mid-way) is dropped.
    if (end == std::string_view::npos) break;
    const std::string_view field = message.substr(0, end);
    message.remove_prefix(end + 1);
    const std::size_t index = fieldCount++;
    if (index == 0) {
      out.startupId = field;
    } else if (index == 1) {
      out.activationToken = field;
    } else if (pathFromText(field).is_absolute()) {
      out.files.push_back(pathFromText(field));
    }
  }
  return out;
}

std::string activationIdFor(const Handover& handover, bool waylandDisplay) {
  // A launcher that knows no activation token may still have put one in the
  // startup id, which GLib did before it named the token on its own.
  if (waylandDisplay && !handover.activationToken.empty()) return handover.activationToken;
  return handover.startupId;
}

std::string openFileEventPayload(const fs::path& path) {
  OrderedJson payload = OrderedJson::object();
  payload["path"] = pathText(path);
  auto read = readMarkdownFile(path);
  if (read) {
    payload["content"] = std::move((*read)["content"]);
  } else {
    payload["error"] = read.error();
  }
  // A file name need not be UTF-8; the page only shows it.
  return payload.dump(-1, ' ', false, nlohmann::detail::error_handler_t::replace);
}

}  // namespace kp
