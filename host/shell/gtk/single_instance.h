// One running copy per user profile: two processes must never open the same
// webview profile (two writers of one IndexedDB). The first copy holds a lock on
// a file in the data folder and listens on a local socket; a later copy finds
// the lock taken, asks the first one to come forward and exits.
#pragma once

#include <gio/gio.h>

#include <filesystem>
#include <functional>
#include <string>

namespace kp::shell::gtk {

class SingleInstance {
 public:
  explicit SingleInstance(const std::filesystem::path& dataDir);
  ~SingleInstance();
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  // True when this process is the first copy (it then holds the lock).
  bool acquire();
  // For a later copy: asks the first copy to show its window. False when it could not be reached.
  bool signalRunningCopy();
  // For the first copy: `onShow` runs on the GTK thread when a later copy asks.
  void listen(std::function<void()> onShow);

 private:
  std::string socketName() const;

  std::filesystem::path dataDir_;
  int lockFd_ = -1;
  GSocketService* service_ = nullptr;
  std::function<void()> onShow_;
};

}  // namespace kp::shell::gtk
