// The HTTP exchange on Windows, with WinHTTP: one synchronous request, no
// redirects followed (WinHTTP's own following is switched off), certificates
// verified by the system (an error is a failure, never waived), the body
// written piece by piece with WinHttpWriteData and read with WinHttpReadData.
//
// Proxy: the system's proxy settings are used (WINHTTP_ACCESS_TYPE_AUTOMATIC_PROXY:
// the user's settings, a configuration script, automatic detection), since
// office PCs often reach the internet only through one. Before Windows 8.1 that
// access type does not exist; the WinHTTP default proxy (netsh winhttp) is used
// there instead.
#include <windows.h>
#include <winhttp.h>
#include <winsock2.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "http_backend.h"

namespace kp {
namespace {

struct HandleCloser {
  void operator()(void* handle) const { WinHttpCloseHandle(handle); }
};
using Handle = std::unique_ptr<void, HandleCloser>;

constexpr DWORD kBufferBytes = 64 * 1024;

std::wstring widen(std::string_view utf8) {
  if (utf8.empty()) return {};
  const int n =
      MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring out(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
  return out;
}

std::string narrow(std::wstring_view wide, UINT codePage = CP_UTF8) {
  if (wide.empty()) return {};
  const int n = WideCharToMultiByte(codePage, 0, wide.data(), static_cast<int>(wide.size()),
                                    nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(codePage, 0, wide.data(), static_cast<int>(wide.size()), out.data(), n,
                      nullptr, nullptr);
  return out;
}

// One session for the process: it keeps what the proxy detection found.
HINTERNET session() {
  static const Handle handle = [] {
    HINTERNET h = WinHttpOpen(L"KestrelPad", WINHTTP_ACCESS_TYPE_AUTOMATIC_PROXY,
                              WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0);
    if (!h)
      h = WinHttpOpen(L"KestrelPad", WINHTTP_ACCESS_TYPE_DEFAULT_PROXY, WINHTTP_NO_PROXY_NAME,
                      WINHTTP_NO_PROXY_BYPASS, 0);
    return Handle(h);
  }();
  return handle.get();
}

// What the status callback learns while a request runs (synchronous requests
// call it on the calling thread).
struct Progress {
  bool connected = false;
  DWORD certificateFlags = 0;
};

void CALLBACK onStatus(HINTERNET, DWORD_PTR context, DWORD status, LPVOID info, DWORD length) {
  auto* progress = reinterpret_cast<Progress*>(context);
  if (!progress) return;
  if (status == WINHTTP_CALLBACK_STATUS_CONNECTED_TO_SERVER) progress->connected = true;
  if (status == WINHTTP_CALLBACK_STATUS_SECURE_FAILURE && info && length >= sizeof(DWORD))
    progress->certificateFlags = *static_cast<DWORD*>(info);
}

std::string certificateProblem(DWORD flags) {
  struct Flag {
    DWORD bit;
    const char* text;
  } static constexpr kFlags[] = {
      {WINHTTP_CALLBACK_STATUS_FLAG_INVALID_CA, "unknown certificate authority"},
      {WINHTTP_CALLBACK_STATUS_FLAG_CERT_CN_INVALID, "the name does not match the certificate"},
      {WINHTTP_CALLBACK_STATUS_FLAG_CERT_DATE_INVALID, "the certificate has expired"},
      {WINHTTP_CALLBACK_STATUS_FLAG_CERT_REVOKED, "the certificate was revoked"},
      {WINHTTP_CALLBACK_STATUS_FLAG_CERT_REV_FAILED, "revocation could not be checked"},
      {WINHTTP_CALLBACK_STATUS_FLAG_INVALID_CERT, "invalid certificate"},
      {WINHTTP_CALLBACK_STATUS_FLAG_CERT_WRONG_USAGE, "certificate not meant for a server"},
      {WINHTTP_CALLBACK_STATUS_FLAG_SECURITY_CHANNEL_ERROR, "secure channel error"},
  };
  std::string out;
  for (const auto& flag : kFlags)
    if (flags & flag.bit) out += (out.empty() ? "" : ", ") + std::string(flag.text);
  return "SSL certificate problem: " + (out.empty() ? "the certificate was refused" : out);
}

struct Target {
  std::wstring host;
  INTERNET_PORT port = 0;
  std::wstring object;  // path and query
  bool secure = false;
};

Outcome<Target> crack(const std::string& url) {
  const std::wstring wide = widen(url);
  URL_COMPONENTS parts{};
  parts.dwStructSize = sizeof parts;
  parts.dwHostNameLength = static_cast<DWORD>(-1);
  parts.dwUrlPathLength = static_cast<DWORD>(-1);
  parts.dwExtraInfoLength = static_cast<DWORD>(-1);
  if (!WinHttpCrackUrl(wide.c_str(), static_cast<DWORD>(wide.size()), 0, &parts))
    return Failure{"malformed address: " + url};
  Target target;
  target.host.assign(parts.lpszHostName, parts.dwHostNameLength);
  target.port = parts.nPort;
  target.object.assign(parts.lpszUrlPath, parts.dwUrlPathLength);
  if (parts.lpszExtraInfo) target.object.append(parts.lpszExtraInfo, parts.dwExtraInfoLength);
  if (target.object.empty()) target.object = L"/";
  target.secure = parts.nScheme == INTERNET_SCHEME_HTTPS;
  return target;
}

class Exchange {
 public:
  Exchange(const HttpRequest& request, const HttpReceiver& receiver)
      : request_(request), receiver_(receiver) {}

  BackendResult run() {
    auto target = crack(request_.address.text());
    if (!target) return noAnswer(target.error());
    target_ = std::move(*target);
    if (!session()) return lastError(false);
    Handle connection(WinHttpConnect(session(), target_.host.c_str(), target_.port, 0));
    if (!connection) return lastError(false);
    const DWORD flags = WINHTTP_FLAG_ESCAPE_DISABLE | WINHTTP_FLAG_ESCAPE_DISABLE_QUERY |
                        (target_.secure ? WINHTTP_FLAG_SECURE : 0);
    const std::wstring method = widen(request_.method);
    Handle handle(WinHttpOpenRequest(connection.get(), method.c_str(), target_.object.c_str(),
                                     nullptr, WINHTTP_NO_REFERER, WINHTTP_DEFAULT_ACCEPT_TYPES,
                                     flags));
    if (!handle) return lastError(false);
    HINTERNET h = handle.get();
    configure(h);

    if (!send(h) || !WinHttpReceiveResponse(h, nullptr)) return lastError(false);
    auto head = readHead(h);
    if (!head) return lastError(false);
    if (receiver_.head(*head) == HeadDecision::SkipBody) return std::move(*head);
    std::vector<char> buffer(kBufferBytes);
    for (;;) {
      // Waits (within the idle limit) until bytes are there, then reads only
      // those: a read asking for more could wait for them and fail with the
      // bytes that did come.
      DWORD available = 0;
      if (!WinHttpQueryDataAvailable(h, &available)) return lastError(true);
      if (available == 0) return std::move(*head);
      DWORD read = 0;
      if (!WinHttpReadData(h, buffer.data(), std::min(available, kBufferBytes), &read))
        return lastError(true);
      if (read == 0) return std::move(*head);
      if (!receiver_.body(std::string_view(buffer.data(), read)))
        return BackendFailure{{HttpFailureKind::Stopped, "stopped by the receiver"}};
    }
  }

 private:
  void configure(HINTERNET h) {
    const auto connect = static_cast<int>(request_.limits.connect.count());
    const auto idle = static_cast<int>(request_.limits.idle.count());
    // Name lookup and connecting within the connect limit; every send and
    // every wait for bytes within the idle limit, so that it means "nothing
    // moved for that long", never a limit on the whole transfer.
    WinHttpSetTimeouts(h, connect, connect, idle, idle);
    // The wait for the answer's head has a limit of its own (90 s unless set):
    // the head, a few hundred bytes, comes within the idle limit too.
    DWORD headLimit = static_cast<DWORD>(idle);
    WinHttpSetOption(h, WINHTTP_OPTION_RECEIVE_RESPONSE_TIMEOUT, &headLimit, sizeof headLimit);
    // No connection is kept for a later request: one whose body was skipped or
    // stopped still has bytes in flight, and a request sent on it would read
    // them as its answer (seen under Wine). The program makes few requests,
    // each to its own end, so nothing is lost by connecting anew.
    DWORD features =
        WINHTTP_DISABLE_REDIRECTS | WINHTTP_DISABLE_COOKIES | WINHTTP_DISABLE_KEEP_ALIVE;
    WinHttpSetOption(h, WINHTTP_OPTION_DISABLE_FEATURE, &features, sizeof features);
    // The user's Windows credentials are never offered to a server.
    DWORD logon = WINHTTP_AUTOLOGON_SECURITY_LEVEL_HIGH;
    WinHttpSetOption(h, WINHTTP_OPTION_AUTOLOGON_POLICY, &logon, sizeof logon);
    DWORD_PTR context = reinterpret_cast<DWORD_PTR>(&progress_);
    WinHttpSetOption(h, WINHTTP_OPTION_CONTEXT_VALUE, &context, sizeof context);
    WinHttpSetStatusCallback(
        h, onStatus, WINHTTP_CALLBACK_FLAG_CONNECT_TO_SERVER | WINHTTP_CALLBACK_FLAG_SECURE_FAILURE,
        0);
  }

  bool send(HINTERNET h) {
    std::wstring headers;
    for (const auto& header : request_.headers)
      headers += widen(header.name) + L": " + widen(header.value) + L"\r\n";
    const std::uint64_t length = request_.body ? request_.body->length : 0;
    // The total is a 32-bit number: a longer body states its length itself.
    DWORD total = static_cast<DWORD>(length);
    if (length > 0xFFFFFFFFull) {
      headers += L"Content-Length: " + std::to_wstring(length) + L"\r\n";
      total = WINHTTP_IGNORE_REQUEST_TOTAL_LENGTH;
    }
    if (!WinHttpSendRequest(h, headers.empty() ? WINHTTP_NO_ADDITIONAL_HEADERS : headers.c_str(),
                            static_cast<DWORD>(headers.size()), WINHTTP_NO_REQUEST_DATA, 0, total,
                            0))
      return false;
    if (!request_.body) return true;
    std::vector<char> buffer(kBufferBytes);
    for (std::uint64_t sent = 0; sent < length;) {
      const auto want =
          static_cast<std::size_t>(std::min<std::uint64_t>(kBufferBytes, length - sent));
      auto read = request_.body->read(std::span<char>(buffer.data(), want));
      if (!read || *read == 0) {
        readFailure_ = read ? "the request body ended early" : read.error();
        SetLastError(ERROR_CANCELLED);
        return false;
      }
      DWORD written = 0;
      if (!WinHttpWriteData(h, buffer.data(), static_cast<DWORD>(*read), &written)) return false;
      sent += *read;
    }
    return true;
  }

  static std::optional<HttpHead> readHead(HINTERNET h) {
    HttpHead head;
    DWORD status = 0, size = sizeof status;
    if (!WinHttpQueryHeaders(h, WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                             WINHTTP_HEADER_NAME_BY_INDEX, &status, &size, WINHTTP_NO_HEADER_INDEX))
      return std::nullopt;
    head.status = static_cast<int>(status);
    size = 0;
    WinHttpQueryHeaders(h, WINHTTP_QUERY_RAW_HEADERS_CRLF, WINHTTP_HEADER_NAME_BY_INDEX,
                        WINHTTP_NO_OUTPUT_BUFFER, &size, WINHTTP_NO_HEADER_INDEX);
    if (GetLastError() != ERROR_INSUFFICIENT_BUFFER) return std::nullopt;
    std::wstring raw(size / sizeof(wchar_t), L'\0');
    if (!WinHttpQueryHeaders(h, WINHTTP_QUERY_RAW_HEADERS_CRLF, WINHTTP_HEADER_NAME_BY_INDEX,
                             raw.data(), &size, WINHTTP_NO_HEADER_INDEX))
      return std::nullopt;
    raw.resize(size / sizeof(wchar_t));
    // WinHTTP widened the header bytes through the ANSI code page; narrowing
    // back the same way gives the bytes the server sent (a raw UTF-8 name in a
    // Location, say), which the portable code then reads.
    const std::string text = narrow(raw, CP_ACP);
    for (std::size_t at = 0; at < text.size();) {
      const auto end = std::min(text.find("\r\n", at), text.size());
      addHeaderLine(head, std::string_view(text).substr(at, end - at));
      at = end + 2;
    }
    return head;
  }

  BackendResult noAnswer(std::string cause) {
    return BackendFailure{{HttpFailureKind::NoAnswer, std::move(cause)}};
  }

  // The failure of the call that just failed, after the head (body lost) or before it.
  BackendResult lastError(bool afterHead) {
    const DWORD error = GetLastError();
    const HttpFailureKind kind = afterHead ? HttpFailureKind::BodyLost : HttpFailureKind::NoAnswer;
    if (readFailure_) return BackendFailure{{kind, *readFailure_}};
    const std::string where =
        narrow(target_.host) + " port " + std::to_string(static_cast<int>(target_.port));
    // Wine's WinHTTP passes the socket's own timeout on (WSAETIMEDOUT).
    if (error == ERROR_WINHTTP_TIMEOUT || error == WSAETIMEDOUT || error == ERROR_TIMEOUT) {
      if (!progress_.connected)
        return BackendFailure{{kind, "Failed to connect to " + where + ": timed out after " +
                                         std::to_string(request_.limits.connect.count()) +
                                         " milliseconds"}};
      return BackendFailure{{kind, {}}, /*idle=*/true};
    }
    return BackendFailure{{kind, describe(error, where)}};
  }

  std::string describe(DWORD error, const std::string& where) const {
    switch (error) {
      case ERROR_WINHTTP_CANNOT_CONNECT:
        return "Failed to connect to " + where + ": could not connect to the server";
      case ERROR_WINHTTP_NAME_NOT_RESOLVED:
        return "Could not resolve host: " + narrow(target_.host);
      case ERROR_WINHTTP_CONNECTION_ERROR:
        return "the connection was closed or reset";
      case ERROR_WINHTTP_INVALID_SERVER_RESPONSE:
        return "the server's answer is not valid HTTP";
      case ERROR_WINHTTP_SECURE_FAILURE:
        return certificateProblem(progress_.certificateFlags);
      case ERROR_WINHTTP_SECURE_INVALID_CA:
        return certificateProblem(WINHTTP_CALLBACK_STATUS_FLAG_INVALID_CA);
      case ERROR_WINHTTP_SECURE_CERT_CN_INVALID:
        return certificateProblem(WINHTTP_CALLBACK_STATUS_FLAG_CERT_CN_INVALID);
      case ERROR_WINHTTP_SECURE_CERT_DATE_INVALID:
        return certificateProblem(WINHTTP_CALLBACK_STATUS_FLAG_CERT_DATE_INVALID);
      case ERROR_WINHTTP_SECURE_CERT_REVOKED:
        return certificateProblem(WINHTTP_CALLBACK_STATUS_FLAG_CERT_REVOKED);
      case ERROR_WINHTTP_SECURE_INVALID_CERT:
        return certificateProblem(WINHTTP_CALLBACK_STATUS_FLAG_INVALID_CERT);
      case ERROR_WINHTTP_SECURE_CHANNEL_ERROR:
        return "SSL connect error: the secure channel could not be set up";
      case ERROR_WINHTTP_CLIENT_AUTH_CERT_NEEDED:
        return "the server asks for a client certificate";
      default:
        return "WinHTTP error " + std::to_string(error) + " (" + where + ")";
    }
  }

  const HttpRequest& request_;
  const HttpReceiver& receiver_;
  Target target_;
  Progress progress_;
  std::optional<std::string> readFailure_;
};

}  // namespace

BackendResult exchangeWithBackend(const HttpRequest& request, const HttpReceiver& receiver) {
  return Exchange(request, receiver).run();
}

}  // namespace kp
