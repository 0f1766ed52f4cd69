// KestrelPad host start-up: fixed configuration, the set-up step, the event loop.
#include <cstring>

#include "commands/dispatch.h"
#include "shell/shell.h"

int main(int argc, char** argv) {
  kp::shell::AppConfig config;
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--automation") == 0) config.automation = true;

  auto shell = kp::shell::createShell(config, argc, argv);
  if (!shell) return 1;
  if (shell->handOverToRunningCopy()) return 0;

  const kp::Dispatcher dispatcher(kp::commandTable());
  kp::shell::Shell& app = *shell;
  return app.run(dispatcher, [&app] {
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
