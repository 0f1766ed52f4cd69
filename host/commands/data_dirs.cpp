/*
 * Answers one command with two folder paths as text, asking the platform for each in turn; the
 * first that cannot be resolved ends the command with an error, so half an answer is never given.
 */
#include "data_dirs.h"

#include "path_text.h"

namespace kp {

std::vector<CommandRow> dataDirCommands() {
  return {{"get_data_dirs", {}, [](const Args&, Platform& platform) -> CommandResult {
             auto data = platform.appDataDir();
             if (!data) return fail("Failed to resolve app data dir: ", data.error());
             auto webview = platform.webviewDir();
             if (!webview) return fail("Failed to resolve app local data dir: ", webview.error());
             OrderedJson dirs = OrderedJson::object();
             dirs["dataDir"] = pathText(*data);
             dirs["webviewDir"] = pathText(*webview);
             return dirs;
           }}};
}

}  // namespace kp
