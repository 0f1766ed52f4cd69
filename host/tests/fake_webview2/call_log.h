// Every call the host makes into the fake, in order, as the control port's
// `calls` answer lists them. Written on the UI thread, read on the control thread.
#pragma once

#include <windows.h>

#include <nlohmann/json.hpp>
#include <string>

namespace kp::fake_webview2 {

void recordCall(std::string name, nlohmann::json args = nlohmann::json::array());
nlohmann::json recordedCalls();

// Argument forms: strings as UTF-8 (null stays null), RECT as an object, HWND as a number.
nlohmann::json arg(LPCWSTR text);
nlohmann::json arg(const RECT& r);
nlohmann::json arg(HWND window);

}  // namespace kp::fake_webview2
