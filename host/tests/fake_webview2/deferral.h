// Deferrals of an event: the event is done when its handlers have returned and
// every deferral they took has been completed.
#pragma once

#include <functional>
#include <memory>

#include "com_object.h"
#include "webview2_declarations.h"

namespace kp::fake_webview2 {

// Lives on the UI thread.
class EventCompletion {
 public:
  explicit EventCompletion(std::function<void()> whenDone) : whenDone_(std::move(whenDone)) {}
  void deferralTaken() { ++outstanding_; }
  void deferralCompleted() {
    --outstanding_;
    fireIfDone();
  }
  void handlersReturned() {
    handlersReturned_ = true;
    fireIfDone();
  }

 private:
  void fireIfDone() {
    if (!handlersReturned_ || outstanding_ > 0 || fired_) return;
    fired_ = true;
    // Released once run: what it holds may hold this completion in turn.
    auto run = std::move(whenDone_);
    whenDone_ = nullptr;
    run();
  }
  std::function<void()> whenDone_;
  int outstanding_ = 0;
  bool handlersReturned_ = false;
  bool fired_ = false;
};

class Deferral final : public ComObject<ICoreWebView2Deferral, IID_ICoreWebView2Deferral> {
 public:
  explicit Deferral(std::shared_ptr<EventCompletion> completion);
  // Completion from any thread reaches the event on the UI thread.
  HRESULT STDMETHODCALLTYPE Complete() override;

 private:
  std::shared_ptr<EventCompletion> completion_;
  bool completed_ = false;
};

// A new deferral of `completion` into *out.
HRESULT takeDeferral(const std::shared_ptr<EventCompletion>& completion,
                     ICoreWebView2Deferral** out);

}  // namespace kp::fake_webview2
