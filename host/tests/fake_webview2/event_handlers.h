// The handlers registered for one event, under the tokens handed out for them.
#pragma once

#include <eventtoken.h>
#include <windows.h>

#include <atomic>
#include <utility>
#include <vector>

#include "com_object.h"

namespace kp::fake_webview2 {

// Tokens are unique across every event of every object.
inline INT64 nextEventToken() {
  static std::atomic<INT64> last{0};
  return ++last;
}

template <typename Handler>
class EventHandlers {
 public:
  HRESULT add(Handler* handler, EventRegistrationToken* token) {
    if (handler == nullptr || token == nullptr) return E_POINTER;
    token->value = nextEventToken();
    handlers_.emplace_back(token->value, Ref<Handler>::retain(handler));
    return S_OK;
  }
  // Removing a token that is not registered is no error, as with the runtime.
  HRESULT remove(EventRegistrationToken token) {
    std::erase_if(handlers_, [&](const auto& h) { return h.first == token.value; });
    return S_OK;
  }
  // A copy: a handler may add or remove handlers while the event is raised.
  std::vector<Ref<Handler>> snapshot() const {
    std::vector<Ref<Handler>> out;
    for (const auto& h : handlers_) out.push_back(h.second);
    return out;
  }
  size_t size() const { return handlers_.size(); }

 private:
  std::vector<std::pair<INT64, Ref<Handler>>> handlers_;
};

}  // namespace kp::fake_webview2
