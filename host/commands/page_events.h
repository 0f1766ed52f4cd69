// Events the window shell sends the page: the script that delivers one, and
// the queue that holds them until the page has said it is ready (events sent
// earlier would find no listener and be lost).
#pragma once

#include <deque>
#include <mutex>
#include <string>

namespace kp {

// The script that hands the page `event` with `jsonPayload` (JSON text).
std::string pageEventScript(const std::string& event, const std::string& jsonPayload);

class PageEvents {
 public:
  // Any thread. True: the page is ready and `script` is to run now. False:
  // it was kept (moved from `script`) for when the page is ready.
  bool sendNow(std::string& script);
  // The page is ready: the kept scripts, in the order they were sent.
  std::deque<std::string> markReady();
  // The page starts anew (a reload): events wait again.
  void markNotReady();
  bool ready() const;

 private:
  mutable std::mutex mutex_;
  bool ready_ = false;
  std::deque<std::string> pending_;
};

}  // namespace kp
