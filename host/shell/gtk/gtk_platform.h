// The commands' view of the operating system on Linux: XDG folders, GTK file
// dialogs (or scripted answers for tests), the GIO "open" action, the clock.
#pragma once

#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "libsecret_store.h"
#include "platform.h"

namespace kp::shell::gtk {

class GtkPlatform : public Platform {
 public:
  explicit GtkPlatform(std::string identifier);

  Outcome<std::filesystem::path> appDataDir() override;
  Outcome<std::filesystem::path> webviewDir() override;
  std::vector<std::filesystem::path> logDirs() override;
  std::optional<std::filesystem::path> chooseFile(const DialogRequest& request) override;
  Status openWithSystem(const std::string& uri) override;
  std::int64_t nowNanos() override;
  Outcome<ClipboardMedia> readClipboardMedia(std::uint64_t maxImageBytes) override;
  SecretStore& secretStore() override { return secrets_; }

  std::filesystem::path cacheDir() const;
  // Leaves the environment variable `name` out of the environment of the
  // programs openWithSystem starts (one the app set for itself only).
  void withholdFromOpenedPrograms(std::string name);

 private:
  std::optional<std::filesystem::path> scriptedAnswer();

  std::string identifier_;
  std::filesystem::path dataHome_;
  std::filesystem::path cacheHome_;
  std::filesystem::path stateHome_;
  std::filesystem::path exeDir_;
  std::mutex scriptMutex_;
  std::vector<std::string> scriptLines_;
  std::size_t scriptNext_ = 0;
  bool scripted_ = false;
  LibsecretStore secrets_;
  std::vector<std::string> withheld_;
};

}  // namespace kp::shell::gtk
