// Text at the fake's edges: UTF-16 from the COM interfaces, UTF-8 in the
// recorded calls and on the control port, CoTaskMem strings handed out.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace kp::fake_webview2 {

// Ill-formed input becomes U+FFFD; nothing fails.
std::string utf8(std::wstring_view wide);
std::wstring wide(std::string_view utf8);
// A null pointer reads as empty.
inline std::wstring_view view(LPCWSTR s) { return s == nullptr ? std::wstring_view() : s; }
// A CoTaskMemAlloc'd copy into *out (what the runtime hands out; the caller frees).
HRESULT taskString(std::wstring_view text, LPWSTR* out);
// ASCII case-insensitive equality (header names).
bool sameName(std::wstring_view a, std::wstring_view b);

}  // namespace kp::fake_webview2
