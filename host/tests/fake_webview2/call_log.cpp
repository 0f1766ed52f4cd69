/*
 * Keeps one process-wide JSON array of calls behind a mutex: recordCall appends to it,
 * recordedCalls returns a copy, and the arg overloads turn Win32 values into JSON for the recorded
 * arguments.
 */
#include "call_log.h"

#include <mutex>
#include <vector>

#include "text.h"

namespace kp::fake_webview2 {
namespace {

struct Log {
  std::mutex mutex;
  nlohmann::json calls = nlohmann::json::array();
};

// Never destroyed: the control thread may still read it while the process ends.
Log& log() {
  static Log* instance = new Log;
  return *instance;
}

}  // namespace

void recordCall(std::string name, nlohmann::json args) {
  Log& l = log();
  std::lock_guard lock(l.mutex);
  l.calls.push_back({{"name", std::move(name)}, {"args", std::move(args)}});
}

nlohmann::json recordedCalls() {
  Log& l = log();
  std::lock_guard lock(l.mutex);
  // Copied while the lock is still held, so later calls don't disturb the caller's list.
  return l.calls;
}

nlohmann::json arg(LPCWSTR text) {
  if (text == nullptr) return nullptr;
  return utf8(text);
}

nlohmann::json arg(const RECT& r) {
  return {{"left", r.left}, {"top", r.top}, {"right", r.right}, {"bottom", r.bottom}};
}

nlohmann::json arg(HWND window) {
  return static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(window));
}

}  // namespace kp::fake_webview2
