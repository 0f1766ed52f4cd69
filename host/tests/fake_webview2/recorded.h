// Recording helpers for the fake's COM methods: "Interface::Method" with its arguments.
#pragma once

#include <string>

#include "call_log.h"

namespace kp::fake_webview2 {

inline void record(const char* interfaceName, const char* method,
                   nlohmann::json args = nlohmann::json::array()) {
  recordCall(std::string(interfaceName) + "::" + method, std::move(args));
}

// A method the fake does not model: recorded, and E_NOTIMPL.
inline HRESULT notImplemented(const char* interfaceName, const char* method) {
  record(interfaceName, method);
  return E_NOTIMPL;
}

}  // namespace kp::fake_webview2
