// Handing files and addresses to the system's "open" action, and deleting
// staged files. All three accept only what the application itself owns or
// what is safe to open: staged files, its own data folders, and web or mail
// addresses.
#include <filesystem>

#include "file_ops.h"
#include "file_urls.h"
#include "local_files.h"
#include "names.h"
#include "path_text.h"

namespace kp {
namespace {

namespace fs = std::filesystem;

// The two folders get_data_dirs reports, which the page offers to open.
bool isReportedDataFolder(Platform& platform, const fs::path& resolved) {
  for (auto dir : {platform.appDataDir(), platform.webviewDir()}) {
    if (!dir) continue;
    auto folder = resolvedPath(*dir);
    if (folder && *folder == resolved) return true;
  }
  return false;
}

CommandResult openLocalFile(const Args& args, Platform& platform) {
  const fs::path path = pathFromText(args.str("path"));
  auto resolved = resolvedPath(path);
  if (!resolved ||
      !(isInsideMediaDirs(platform, path) || isReportedDataFolder(platform, *resolved)))
    return fail("Failed to open file: ", "path is outside the application's media folders");
  auto opened = platform.openWithSystem(fileUriFromPath(*resolved));
  if (!opened) return fail("Failed to open file: ", opened.error());
  return OrderedJson(nullptr);
}

// Web pages and mail addresses only: other schemes (file:, custom handlers,
// javascript:) could start programs or reach files the page has no business with.
std::optional<std::string> whyNotOpenable(std::string_view url) {
  const auto colon = url.find(':');
  if (colon == std::string_view::npos || colon == 0)
    return "not an absolute address (only http, https and mailto addresses are opened)";
  const std::string scheme = asciiLower(url.substr(0, colon));
  const std::string_view rest = url.substr(colon + 1);
  if (scheme == "mailto") return std::nullopt;
  if ((scheme == "http" || scheme == "https") && rest.starts_with("//") && rest.size() > 2)
    return std::nullopt;
  if (scheme == "http" || scheme == "https") return "the address has no host";
  return "unsupported address scheme '" + std::string(url.substr(0, colon)) +
         "' (only http, https and mailto addresses are opened)";
}

CommandResult openUrl(const Args& args, Platform& platform) {
  const std::string& url = args.str("url");
  if (auto why = whyNotOpenable(url)) return fail("Failed to open URL: ", *why);
  auto opened = platform.openWithSystem(url);
  if (!opened) return fail("Failed to open URL: ", opened.error());
  return OrderedJson(nullptr);
}

CommandResult deleteLocalFile(const Args& args, Platform& platform) {
  const fs::path path = pathFromText(args.str("path"));
  // Failures are ignored: the page deletes its record either way. A path outside
  // the media folders is left alone, and so is a folder.
  if (isInsideMediaDirs(platform, path)) {
    if (auto resolved = resolvedPath(path)) (void)removeFile(*resolved);
  }
  return OrderedJson(nullptr);
}

}  // namespace

std::vector<CommandRow> openDeleteCommands() {
  return {
      {"open_url", {{"url", ArgType::String}}, openUrl},
      {"open_local_file", {{"path", ArgType::String}}, openLocalFile},
      {"delete_local_file", {{"path", ArgType::String}}, deleteLocalFile},
  };
}

}  // namespace kp
