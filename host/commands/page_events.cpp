/*
 * Builds scripts that deliver events to the page and queues them in order until the page is ready.
 */
#include "page_events.h"

#include <nlohmann/json.hpp>

namespace kp {

std::string pageEventScript(const std::string& event, const std::string& jsonPayload) {
  // The guard makes the call a no-op while the function is undefined. The payload is inserted as
  // is, so it must already be JSON.
  return "window.__kestrelpadDispatch&&window.__kestrelpadDispatch(" +
         nlohmann::json(event).dump() + "," + jsonPayload + ");";
}

bool PageEvents::sendNow(std::string& script) {
  std::lock_guard lock(mutex_);
  if (ready_) return true;
  pending_.push_back(std::move(script));
  return false;
}

std::deque<std::string> PageEvents::markReady() {
  // Setting the flag and emptying the queue under one lock leaves no script stranded between them.
  std::lock_guard lock(mutex_);
  ready_ = true;
  return std::exchange(pending_, {});
}

void PageEvents::markNotReady() {
  std::lock_guard lock(mutex_);
  ready_ = false;
}

bool PageEvents::ready() const {
  std::lock_guard lock(mutex_);
  return ready_;
}

}  // namespace kp
