// One running copy per user profile: two processes must never open the same
// webview profile (two writers of one IndexedDB). The first copy holds a lock on
// a file in the data folder and listens on a local socket; a later copy finds
// the lock taken, sends the first one its message (the files it was given) and
// exits. The socket is abstract, so any local user could reach it: the first
// copy only listens to its own user.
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
  // For a later copy: sends `message` to the first copy, which then comes
  // forward. False when it could not be reached.
  bool signalRunningCopy(const std::string& message);
  // For the first copy: `onMessage` runs on the GTK thread with each later
  // copy's whole message (at most `maxBytes`; anything beyond is dropped).
  void listen(std::size_t maxBytes, std::function<void(std::string)> onMessage);

 private:
  struct Incoming;
  std::string socketName() const;
  static gboolean onIncoming(GSocketService*, GSocketConnection*, GObject*, gpointer self);
  static void onRead(GObject* stream, GAsyncResult* result, gpointer incoming);

  std::filesystem::path dataDir_;
  int lockFd_ = -1;
  GSocketService* service_ = nullptr;
  std::size_t maxBytes_ = 0;
  std::function<void(std::string)> onMessage_;
};

}  // namespace kp::shell::gtk
