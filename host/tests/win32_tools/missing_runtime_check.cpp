// Starts kestrelpad.exe (beside this program's folder) on a Windows without the
// WebView2 runtime, as under Wine, and checks what the user meets: a message
// box in Chinese that names the runtime and where to get it, which this
// program reads and closes with its OK button like a user; then the exit code
// and the line in the diagnostic log. Exit status 0 when all holds.
#include <windows.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Returns the exit status, so that wmain can report and leave in one statement.
int failed(const wchar_t* what) {
  std::fwprintf(stderr, L"missing_runtime_check: %ls\n", what);
  return 1;
}

// pid is set by the caller as the process to look for; findDialog fills in dialog, which stays
// null while nothing matches.
struct Found {
  DWORD pid;
  HWND dialog = nullptr;
};

BOOL CALLBACK findDialog(HWND window, LPARAM data) {
  auto* found = reinterpret_cast<Found*>(data);
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  wchar_t cls[64] = {};
  GetClassNameW(window, cls, 64);
  if (pid == found->pid && IsWindowVisible(window) && std::wstring(cls) == L"#32770") {
    found->dialog = window;
    return FALSE;
  }
  return TRUE;
}

struct Children {
  std::wstring text;
  HWND okButton = nullptr;
};

// Called for each child window of the box: a button is kept for the click, the text of anything
// else is gathered line by line. Returning TRUE continues to the next child.
BOOL CALLBACK readChild(HWND child, LPARAM data) {
  auto* children = reinterpret_cast<Children*>(data);
  wchar_t cls[64] = {};
  GetClassNameW(child, cls, 64);
  const int length = GetWindowTextLengthW(child);
  // The reported length leaves out the terminator, so the buffer gets one character more and is
  // cut back afterwards: "OK" needs 3, then shrinks to 2.
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  GetWindowTextW(child, text.data(), length + 1);
  text.resize(static_cast<std::size_t>(length));
  if (_wcsicmp(cls, L"Button") == 0) {
    children->okButton = child;
  } else {
    children->text += text + L"\n";
  }
  return TRUE;
}

std::wstring folderOf(const std::wstring& path) { return path.substr(0, path.find_last_of(L"\\/")); }

}  // namespace

int wmain() {
  wchar_t self[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  const std::wstring exe = folderOf(folderOf(self)) + L"\\kestrelpad.exe";

  // A log folder with a Chinese name: the log must reach it through the wide API.
  wchar_t temp[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, temp);
  // GetTempPathW ends its result with a backslash, so the folder name can follow directly.
  const std::wstring logDir =
      std::wstring(temp) + L"日志检查-" + std::to_wstring(GetCurrentProcessId());
  CreateDirectoryW(logDir.c_str(), nullptr);
  const std::wstring logFile = logDir + L"\\kestrelpad.log.txt";
  // Process ids are reused, and a log from an earlier run could otherwise satisfy the check at the
  // end.
  DeleteFileW(logFile.c_str());
  // Must come before CreateProcessW: the child gets a copy of this environment when it starts.
  SetEnvironmentVariableW(L"KESTRELPAD_LOG_DIR", logDir.c_str());

  // The quotes keep a path with spaces together as one argument. CreateProcessW may write into
  // this buffer, so it cannot be a constant.
  std::wstring commandLine = L"\"" + exe + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      nullptr, &startup, &process))
    return failed(L"kestrelpad.exe did not start");

  Found found{process.dwProcessId};
  // The wait is both the pause between looks and the check for an early exit: 600 rounds of 100 ms
  // make the 60 s limit.
  for (int i = 0; i < 600 && found.dialog == nullptr; ++i) {
    if (WaitForSingleObject(process.hProcess, 100) == WAIT_OBJECT_0)
      return failed(L"kestrelpad.exe exited without showing a message");
    EnumWindows(findDialog, reinterpret_cast<LPARAM>(&found));
  }
  if (found.dialog == nullptr) {
    TerminateProcess(process.hProcess, 99);
    return failed(L"no message box within 60 s");
  }

  wchar_t title[128] = {};
  GetWindowTextW(found.dialog, title, 128);
  Children children;
  // The texts have to be read before the click, because the box is gone after it.
  EnumChildWindows(found.dialog, readChild, reinterpret_cast<LPARAM>(&children));
  const bool says = std::wstring(title) == L"渠岚录" &&
                    children.text.find(L"WebView2 运行时") != std::wstring::npos &&
                    children.text.find(L"https://developer.microsoft.com/microsoft-edge/webview2/") !=
                        std::wstring::npos;
  if (children.okButton == nullptr) {
    TerminateProcess(process.hProcess, 99);
    return failed(L"the message box has no button");
  }
  SendMessageW(children.okButton, BM_CLICK, 0, 0);
  // Judged only after OK was pressed, so that a wrong text does not leave the box open.
  if (!says) {
    std::fwprintf(stderr, L"title: %ls\ntext: %ls\n", title, children.text.c_str());
    return failed(L"the message does not name the runtime and its address");
  }

  if (WaitForSingleObject(process.hProcess, 30000) != WAIT_OBJECT_0) {
    TerminateProcess(process.hProcess, 99);
    return failed(L"kestrelpad.exe did not exit after OK");
  }
  DWORD code = 0;
  // Read after the wait has succeeded; a process still running would report STILL_ACTIVE instead
  // of its own code.
  GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  if (code != 3) return failed(L"the exit code is not 3");

  // Built from the wide string, the path keeps its Chinese folder name. If the file is missing,
  // log stays empty and the search below fails as it should.
  std::ifstream in(std::filesystem::path(logFile), std::ios::binary);
  const std::string log((std::istreambuf_iterator<char>(in)), {});
  if (log.find("[ERROR] [host] the Microsoft Edge WebView2 runtime is not installed") ==
      std::string::npos)
    return failed(L"the log has no line about the missing runtime");
  std::fwprintf(stdout, L"missing_runtime_check: message, OK, exit code 3 and log line as expected\n");
  return 0;
}
