// The few socket calls the test servers make, on POSIX sockets or on Winsock,
// so that the same servers (and the tests using them) run in both builds.
#pragma once

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#endif

#include <chrono>
#include <cstddef>
#include <mutex>
#include <stdexcept>

namespace kp::test {

#ifdef _WIN32
using Socket = SOCKET;
inline constexpr Socket kNoSocket = INVALID_SOCKET;

inline void startSockets() {
  static std::once_flag once;
  std::call_once(once, [] {
    WSADATA data;
    if (::WSAStartup(MAKEWORD(2, 2), &data) != 0) throw std::runtime_error("WSAStartup failed");
  });
}
inline void closeSocket(Socket s) { ::closesocket(s); }
inline void shutdownSending(Socket s) { ::shutdown(s, SD_SEND); }
inline void shutdownBoth(Socket s) { ::shutdown(s, SD_BOTH); }
inline long sendSome(Socket s, const char* data, std::size_t size) {
  return ::send(s, data, static_cast<int>(size), 0);
}
inline long receiveSome(Socket s, char* data, std::size_t size) {
  return ::recv(s, data, static_cast<int>(size), 0);
}
inline bool lastReceiveTimedOut() { return ::WSAGetLastError() == WSAETIMEDOUT; }
inline void setReceiveTimeout(Socket s, std::chrono::milliseconds limit) {
  const DWORD ms = static_cast<DWORD>(limit.count());
  ::setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&ms), sizeof ms);
}
inline Socket acceptClient(Socket listener) { return ::accept(listener, nullptr, nullptr); }
inline Socket newStreamSocket() { return ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP); }
#else
using Socket = int;
inline constexpr Socket kNoSocket = -1;

inline void startSockets() {}
inline void closeSocket(Socket s) { ::close(s); }
inline void shutdownSending(Socket s) { ::shutdown(s, SHUT_WR); }
inline void shutdownBoth(Socket s) { ::shutdown(s, SHUT_RDWR); }
inline long sendSome(Socket s, const char* data, std::size_t size) {
  return ::send(s, data, size, MSG_NOSIGNAL);
}
inline long receiveSome(Socket s, char* data, std::size_t size) { return ::recv(s, data, size, 0); }
inline bool lastReceiveTimedOut() { return errno == EAGAIN || errno == EWOULDBLOCK; }
inline void setReceiveTimeout(Socket s, std::chrono::milliseconds limit) {
  timeval tv{};
  tv.tv_sec = static_cast<time_t>(limit.count() / 1000);
  tv.tv_usec = static_cast<suseconds_t>(limit.count() % 1000 * 1000);
  ::setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
}
inline Socket acceptClient(Socket listener) {
  return ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
}
inline Socket newStreamSocket() { return ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0); }
#endif

inline sockaddr_in loopbackAddress(int port) {
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(static_cast<unsigned short>(port));
  return addr;
}

// A listening socket on 127.0.0.1 at a port the system picks; sets `port`.
inline Socket listenOnLoopback(int& port) {
  startSockets();
  const Socket listener = newStreamSocket();
  sockaddr_in addr = loopbackAddress(0);
  if (listener == kNoSocket ||
      ::bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      ::listen(listener, 16) != 0)
    throw std::runtime_error("cannot listen on 127.0.0.1");
  socklen_t len = sizeof addr;
  ::getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len);
  port = ntohs(addr.sin_port);
  return listener;
}

// Connects to 127.0.0.1:port and closes again at once: wakes a thread blocked
// in accept() on that port (closing or shutting down a listening socket does
// not do that on Windows).
inline void knockOnLoopback(int port) {
  const Socket s = newStreamSocket();
  if (s == kNoSocket) return;
  sockaddr_in addr = loopbackAddress(port);
  ::connect(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  closeSocket(s);
}

}  // namespace kp::test
