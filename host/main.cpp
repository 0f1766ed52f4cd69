// KestrelPad host start-up: fixed configuration, the set-up step, the event loop.
#include <filesystem>
#include <string>
#include <vector>

#include "commands/desktop_open.h"
#include "commands/dispatch.h"
#include "commands/media_file_writer.h"
#include "shell/shell.h"

int main(int argc, char** argv) {
  std::error_code ec;
  const std::vector<std::string> arguments = kp::shell::commandLineArguments(argc, argv);
  std::vector<const char*> argumentPointers{argc > 0 ? argv[0] : "kestrelpad"};
  for (const auto& argument : arguments) argumentPointers.push_back(argument.c_str());
  const auto launch =
      kp::parseLaunchArguments(static_cast<int>(argumentPointers.size()), argumentPointers.data(),
                               std::filesystem::current_path(ec));
  kp::shell::AppConfig config;
  config.automation = launch.automation;

  auto shell = kp::shell::createShell(config, argc, argv);
  if (!shell) return 1;
  if (shell->handOverToRunningCopy(launch.files)) return 0;

  // Files a killed run was still writing, before the page can start new ones.
  const auto sweep = kp::sweepPartialMediaFiles(shell->platform());
  if (sweep.removed > 0)
    shell->log("removed " + std::to_string(sweep.removed) +
               " unfinished media file(s) left by an earlier run");
  for (const auto& failure : sweep.failures)
    shell->log("could not remove an unfinished media file: " + failure);

  const kp::Dispatcher dispatcher(kp::commandTable());
  kp::shell::Shell& app = *shell;
  return app.run(dispatcher, [&app, &launch] {
    // Files from the desktop open as the File menu's open does; the page gets
    // them once it is ready (events wait for it), a later launch's at once.
    auto open = [&app](const std::vector<std::filesystem::path>& files) {
      for (const auto& file : files) app.emit("open-file", kp::openFileEventPayload(file));
    };
    open(launch.files);
    app.onHandedOverFiles(open);

    // The quick-note shortcut. Nothing else depends on it, so a combination held
    // by another program only costs the shortcut: the app starts without it.
    auto registered = app.registerHotkey("<Control><Shift>m", [&app] {
      app.showAndFocus();
      app.emit("trigger-quick-note", "null");
    });
    if (!registered)
      app.log("Ctrl+Shift+M is not available, starting without it: " + registered.error());
  });
}
