/*
 * Counts a deferral against its event when created and takes it off again at the first Complete,
 * on the UI thread, where the count lives.
 */
#include "deferral.h"

#include "recorded.h"
#include "ui_thread.h"

namespace kp::fake_webview2 {

Deferral::Deferral(std::shared_ptr<EventCompletion> completion)
    : completion_(std::move(completion)) {
  completion_->deferralTaken();
}

HRESULT Deferral::Complete() {
  record("ICoreWebView2Deferral", "Complete");
  if (completed_) return HRESULT_FROM_WIN32(ERROR_INVALID_STATE);
  completed_ = true;
  if (onUiThread()) {
    completion_->deferralCompleted();
  } else if (!postToUiThread([c = completion_] { c->deferralCompleted(); })) {
    return E_FAIL;
  }
  return S_OK;
}

HRESULT takeDeferral(const std::shared_ptr<EventCompletion>& completion,
                     ICoreWebView2Deferral** out) {
  if (out == nullptr) return E_POINTER;
  if (!completion) return E_FAIL;
  *out = new Deferral(completion);
  return S_OK;
}

}  // namespace kp::fake_webview2
