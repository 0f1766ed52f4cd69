/*
 * Converts strings between UTF-16 and UTF-8 with the Win32 conversion calls, copies text into
 * CoTaskMem blocks and compares names without regard to ASCII case. Both converters call Windows
 * twice: once for the length, once to fill a string of exactly that size.
 */
#include "text.h"

#include <objbase.h>

#include <cstring>

namespace kp::fake_webview2 {

std::string utf8(std::wstring_view wide) {
  // The Win32 call rejects a length of zero, so empty input is answered here.
  if (wide.empty()) return {};
  int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0,
                              nullptr, nullptr);
  std::string out(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), out.data(), n,
                      nullptr, nullptr);
  return out;
}

std::wstring wide(std::string_view utf8) {
  if (utf8.empty()) return {};
  int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring out(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
  return out;
}

HRESULT taskString(std::wstring_view text, LPWSTR* out) {
  if (out == nullptr) return E_POINTER;
  // A view need not end in a null, so room for one is added: "abc" takes 4 units, 8 bytes.
  auto* p = static_cast<LPWSTR>(CoTaskMemAlloc((text.size() + 1) * sizeof(wchar_t)));
  if (p == nullptr) return E_OUTOFMEMORY;
  std::memcpy(p, text.data(), text.size() * sizeof(wchar_t));
  p[text.size()] = L'\0';
  *out = p;
  return S_OK;
}

bool sameName(std::wstring_view a, std::wstring_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    wchar_t x = a[i], y = b[i];
    // Only A to Z are folded, so the result does not depend on the locale.
    if (x >= L'A' && x <= L'Z') x = static_cast<wchar_t>(x - L'A' + L'a');
    if (y >= L'A' && y <= L'Z') y = static_cast<wchar_t>(y - L'A' + L'a');
    if (x != y) return false;
  }
  return true;
}

}  // namespace kp::fake_webview2
