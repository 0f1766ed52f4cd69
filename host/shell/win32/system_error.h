// The text Windows gives for an error code, for failures the commands report.
#pragma once

#include <windows.h>

#include <string>

namespace kp::shell::win32 {

// The system's message for `code` (a Win32 error or an HRESULT), followed by
// the code itself, e.g. "Element not found. (error 1168)".
std::string systemErrorText(DWORD code);

// The same for GetLastError() as it is now.
std::string lastErrorText();

}  // namespace kp::shell::win32
