// One running copy per user session: two processes must never open the same
// webview profile. The first copy holds a named mutex in the session's own
// namespace; a later copy finds it taken, hands the first copy's window its
// message (the files it was given) with WM_COPYDATA, lets it take the
// foreground, and exits. Windows of another user's session cannot be reached,
// and a program of lower integrity cannot send to the window (UIPI).
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace kp::shell::win32 {

// The class name of the main window, by which a later copy finds it.
inline constexpr const wchar_t* kMainWindowClass = L"KestrelPadMainWindow";
// WM_COPYDATA's dwData for a hand-over message.
inline constexpr ULONG_PTR kHandoverCopyData = 0x4B50484F;  // "KPHO"

class SingleInstance {
 public:
  // `identifier` names the mutex (the app's identifier).
  explicit SingleInstance(std::wstring_view identifier);
  ~SingleInstance();
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  // True when this process is the first copy (it then holds the mutex).
  bool acquire();

  // For a later copy: sends `message` to the first copy's window, waiting up
  // to `waitMs` for that window to exist (the first copy may be starting).
  // False when it could not be reached.
  bool signalRunningCopy(const std::string& message, DWORD waitMs) const;

 private:
  std::wstring name_;
  HANDLE mutex_ = nullptr;
};

// The hand-over message a WM_COPYDATA carries, or nullopt-like empty when the
// data is not one (wrong tag, or larger than `maxBytes`).
bool readHandover(const COPYDATASTRUCT& data, std::size_t maxBytes, std::string& message);

}  // namespace kp::shell::win32
