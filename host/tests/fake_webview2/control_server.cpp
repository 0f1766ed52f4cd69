/*
 * Serves newline-delimited JSON over a loopback TCP socket. A detached thread lets the system pick
 * a port, publishes it through a file, then accepts one connection at a time. Received bytes are
 * cut into lines; each line is parsed, passed to answerControlRequest and answered with one line
 * before the next is looked at. A second client therefore waits in the backlog until the first
 * disconnects.
 */
#include "control_server.h"

#include <windows.h>
#include <winsock2.h>
#include <ws2tcpip.h>

#include <mutex>
#include <string>
#include <thread>

#include "control_ops.h"
#include "text.h"

namespace kp::fake_webview2 {
namespace {

// A line longer than this is no request of ours; the connection is dropped.
constexpr size_t kMaxLine = 64 * 1024 * 1024;

// send may take only part of the data, so this goes on from the first unsent byte until all is
// out.
bool sendAll(SOCKET s, const std::string& data) {
  size_t sent = 0;
  while (sent < data.size()) {
    int n = send(s, data.data() + sent, static_cast<int>(data.size() - sent), 0);
    if (n <= 0) return false;
    sent += static_cast<size_t>(n);
  }
  return true;
}

std::string answerLine(std::string_view line) {
  nlohmann::json answer;
  auto request = nlohmann::json::parse(line, nullptr, false);
  if (request.is_discarded()) {
    answer = {{"error", "malformed request: not one JSON object on the line"}};
  } else {
    answer = answerControlRequest(request);
  }
  // Invalid UTF-8 in an answer is replaced, because the default handler would throw and an
  // exception leaving this thread ends the process. Line breaks inside strings are escaped, so the
  // one added here is the only raw one.
  return answer.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

void serveClient(SOCKET client) {
  std::string pending;
  char buffer[65536];
  for (;;) {
    int n = recv(client, buffer, sizeof buffer, 0);
    if (n <= 0) return;
    pending.append(buffer, static_cast<size_t>(n));
    size_t end;
    // One recv may bring several requests or part of one: after "{}\n{" the first line is answered
    // and "{" stays pending for the next read.
    while ((end = pending.find('\n')) != std::string::npos) {
      std::string line = pending.substr(0, end);
      pending.erase(0, end + 1);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line.empty()) continue;
      if (!sendAll(client, answerLine(line))) return;
    }
    // Checked after the complete lines are taken out, so only the unfinished tail counts against
    // the limit.
    if (pending.size() > kMaxLine) return;
  }
}

// The port as decimal text and a newline, written under a temporary name and
// renamed, so a reader never sees part of it.
bool publishPort(const std::wstring& file, unsigned port) {
  std::wstring temporary = file + L".tmp" + std::to_wstring(GetCurrentProcessId());
  HANDLE h = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  std::string text = std::to_string(port) + "\n";
  DWORD written = 0;
  bool ok = WriteFile(h, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) &&
            written == text.size();
  // Opened without sharing, so the handle must be closed before the file can be renamed.
  CloseHandle(h);
  if (ok) ok = MoveFileExW(temporary.c_str(), file.c_str(), MOVEFILE_REPLACE_EXISTING) != FALSE;
  if (!ok) DeleteFileW(temporary.c_str());
  return ok;
}

void serve(std::wstring portFile) {
  WSADATA wsa;
  if (WSAStartup(MAKEWORD(2, 2), &wsa) != 0) return;
  SOCKET listener = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (listener == INVALID_SOCKET) return;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 asks the system for a free port; getsockname below reads back the one it chose.
  address.sin_port = 0;
  int size = sizeof address;
  // The port is published last, when the socket already listens, so whoever reads the file can
  // connect at once.
  if (bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(listener, 4) != 0 ||
      getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size) != 0 ||
      !publishPort(portFile, ntohs(address.sin_port))) {
    closesocket(listener);
    return;
  }
  for (;;) {
    SOCKET client = accept(listener, nullptr, nullptr);
    if (client == INVALID_SOCKET) continue;
    serveClient(client);
    closesocket(client);
  }
}

}  // namespace

void startControlServer() {
  static std::once_flag once;
  std::call_once(once, [] {
    wchar_t file[4096];
    DWORD n = GetEnvironmentVariableW(L"KP_FAKE_WEBVIEW2_PORT_FILE", file, 4096);
    // 0 means the variable is unset or empty; 4096 or more means the value did not fit.
    if (n == 0 || n >= 4096) return;
    // The server thread runs until the process ends: the DLL must stay mapped
    // even if the host frees it.
    HMODULE pinned = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                       reinterpret_cast<LPCWSTR>(&startControlServer), &pinned);
    std::thread(serve, std::wstring(file, n)).detach();
  });
}

}  // namespace kp::fake_webview2
