// The control port's operations: one JSON request in, one JSON answer out.
#pragma once

#include <nlohmann/json.hpp>

namespace kp::fake_webview2 {

// Runs on the control thread; work on the host's objects is handed to the UI
// thread and waited for with a limit. Never throws.
nlohmann::json answerControlRequest(const nlohmann::json& request);

}  // namespace kp::fake_webview2
