#include "single_instance.h"

namespace kp::shell::win32 {

SingleInstance::SingleInstance(std::wstring_view identifier)
    : name_(L"Local\\" + std::wstring(identifier) + L".instance") {}

SingleInstance::~SingleInstance() {
  if (mutex_) CloseHandle(mutex_);
}

bool SingleInstance::acquire() {
  mutex_ = CreateMutexW(nullptr, FALSE, name_.c_str());
  if (!mutex_) return true;  // no mutex to share: run rather than refuse to start
  return GetLastError() != ERROR_ALREADY_EXISTS;
}

bool SingleInstance::signalRunningCopy(const std::string& message, DWORD waitMs) const {
  HWND running = nullptr;
  const ULONGLONG until = GetTickCount64() + waitMs;
  while (!(running = FindWindowW(kMainWindowClass, nullptr)) && GetTickCount64() < until) Sleep(50);
  if (!running) return false;
  // The user started this copy, so it may give the foreground away: the
  // running window comes forward instead of flashing in the task bar.
  DWORD pid = 0;
  GetWindowThreadProcessId(running, &pid);
  if (pid) AllowSetForegroundWindow(pid);
  COPYDATASTRUCT data{kHandoverCopyData, static_cast<DWORD>(message.size()),
                      const_cast<char*>(message.data())};
  DWORD_PTR answer = 0;
  return SendMessageTimeoutW(running, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data),
                             SMTO_ABORTIFHUNG, 10000, &answer) != 0 &&
         answer == TRUE;
}

bool readHandover(const COPYDATASTRUCT& data, std::size_t maxBytes, std::string& message) {
  if (data.dwData != kHandoverCopyData || data.cbData > maxBytes) return false;
  if (data.cbData > 0 && !data.lpData) return false;
  message.assign(static_cast<const char*>(data.lpData), data.cbData);
  return true;
}

}  // namespace kp::shell::win32
