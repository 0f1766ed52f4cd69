/*
 * Turns a Windows error code into UTF-8 text: the system's message, trimmed, then the number.
 */
#include "system_error.h"

#include <cstdio>

#include "wide_text.h"

namespace kp::shell::win32 {

std::string systemErrorText(DWORD code) {
  wchar_t* buffer = nullptr;
  // The system allocates the buffer, hence the pointer's address and the LocalFree below; inserts
  // stay unexpanded because no arguments are passed.
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::string text = length && buffer ? utf8FromWide(std::wstring_view(buffer, length)) : "";
  if (buffer) LocalFree(buffer);
  // System messages usually end in a line break, which would separate the text from its number.
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
    text.pop_back();
  char number[48];
  // HRESULTs read best in hexadecimal, Win32 errors in decimal.
  if (code & 0x80000000u)
    std::snprintf(number, sizeof number, "error 0x%08lX", static_cast<unsigned long>(code));
  else
    std::snprintf(number, sizeof number, "error %lu", static_cast<unsigned long>(code));
  // A code with no message yields the number alone, e.g. 0xE0000001 gives "error 0xE0000001".
  return text.empty() ? number : text + " (" + number + ")";
}

std::string lastErrorText() { return systemErrorText(GetLastError()); }

}  // namespace kp::shell::win32
