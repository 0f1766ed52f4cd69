/*
 * Answers the page's requests to its own address: commands, shell operations, media files and
 * packed assets. attachBridge subscribes one handler, and onRequest sorts the requests by path.
 * Commands and shell operations must first pass the caller check. A command then travels as a
 * CommandJob to a pool thread and its answer returns through postToUi, while the other kinds are
 * answered within the event. The BridgeContext is only borrowed, so it must outlive the
 * subscription and any job still running.
 */
#include "resource_bridge.h"

#include <shlwapi.h>

#include <memory>
#include <optional>
#include <span>
#include <utility>

#include "app_origin.h"
#include "assets.h"
#include "byte_range.h"
#include "caller_check.h"
#include "media_mime.h"
#include "media_request_check.h"
#include "path_text.h"
#include "staging_body.h"
#include "wide_text.h"

namespace kp::shell::win32 {
namespace {

// A media answer to a Range request carries at most this much; the player asks again.
constexpr std::uint64_t kMaxRangeBytes = 8 * 1024 * 1024;

// Covers the statuses used here; 500 and any status not listed share the default phrase.
const char* reasonPhrase(int status) {
  switch (status) {
    case 200:
      return "OK";
    case 204:
      return "No Content";
    case 206:
      return "Partial Content";
    case 400:
      return "Bad Request";
    case 403:
      return "Forbidden";
    case 404:
      return "Not Found";
    case 405:
      return "Method Not Allowed";
    case 416:
      return "Range Not Satisfiable";
    default:
      return "Internal Server Error";
  }
}

// Takes ownership of a string the runtime allocated: it is freed here, and null gives an empty
// text.
std::string takeString(LPWSTR text) {
  if (!text) return {};
  std::string utf8 = utf8FromWide(text);
  CoTaskMemFree(text);
  return utf8;
}

// nullopt keeps a header that was not sent apart from one sent empty; the caller check receives
// that difference.
std::optional<std::string> header(ICoreWebView2HttpRequestHeaders* headers, const wchar_t* name) {
  BOOL has = FALSE;
  if (!headers || FAILED(headers->Contains(name, &has)) || !has) return std::nullopt;
  LPWSTR value = nullptr;
  if (FAILED(headers->GetHeader(name, &value))) return std::nullopt;
  return takeString(value);
}

// A request stream's bytes, read to the end on the UI thread (the runtime's
// objects belong to it).
std::string readStream(IStream* stream) {
  std::string bytes;
  if (!stream) return bytes;
  char buffer[64 * 1024];
  // Read may give fewer bytes than asked for, so a short read does not end the loop; only an empty
  // or failed one does.
  for (;;) {
    ULONG got = 0;
    const HRESULT hr = stream->Read(buffer, sizeof buffer, &got);
    if (got > 0) bytes.append(buffer, got);
    if (FAILED(hr) || got == 0) break;
  }
  return bytes;
}

// SHCreateMemStream copies the bytes, so `bytes` may go as soon as this returns.
ComRef<IStream> memoryStream(const std::string& bytes) {
  return ComRef<IStream>(SHCreateMemStream(reinterpret_cast<const BYTE*>(bytes.data()),
                                           static_cast<UINT>(bytes.size())));
}

struct Reply {
  int status = 200;
  std::string type = "text/plain; charset=utf-8";
  std::string body;
  // Appended as they stand to the fixed headers, so each line needs its own line ending.
  std::string extraHeaders;  // "Name: value\r\n" lines
  ComRef<IStream> stream;    // the body as a stream instead of `body`
};

Reply reply(int status, std::string type, std::string body) {
  Reply r;
  r.status = status;
  r.type = std::move(type);
  r.body = std::move(body);
  return r;
}
Reply text(int status, std::string body) {
  return reply(status, "text/plain; charset=utf-8", std::move(body));
}
Reply json(std::string body) {
  return reply(200, "application/json; charset=utf-8", std::move(body));
}

// Sets the event's response, from `reply.stream` when there is one and from `reply.body`
// otherwise. For a request held by a deferral it must run before the deferral is completed.
void respond(ICoreWebView2Environment* environment,
             ICoreWebView2WebResourceRequestedEventArgs* args, Reply reply) {
  ComRef<IStream> content = reply.stream ? reply.stream : memoryStream(reply.body);
  const std::string headers = "Content-Type: " + reply.type +
                              "\r\nCache-Control: no-store\r\nX-Content-Type-Options: nosniff\r\n" +
                              reply.extraHeaders;
  ComRef<ICoreWebView2WebResourceResponse> response;
  if (SUCCEEDED(environment->CreateWebResourceResponse(
          content.get(), reply.status, wideFromUtf8(reasonPhrase(reply.status)).c_str(),
          wideFromUtf8(headers).c_str(), response.put())))
    args->put_Response(response.get());
}

// The path of an address of the page ("/ipc/x" of "https://…/ipc/x?y#z").
std::string pathOf(std::string_view url) {
  // The caller must have checked that `url` starts with the page's address; a shorter text would
  // make substr throw.
  std::string_view rest = url.substr(kWebViewAppOrigin.size());
  rest = rest.substr(0, rest.find_first_of("?#"));
  return std::string(rest.empty() ? "/" : rest);
}

// Percent-decoding of a command's name; nullopt when malformed.
std::optional<std::string> percentDecoded(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    // Two digits must follow the sign: in "a%4" it stands at 1, and 1 + 2 reaches the size 3, so
    // the text is malformed.
    if (i + 2 >= text.size()) return std::nullopt;
    auto hex = [](char c) -> int {
      if (c >= '0' && c <= '9') return c - '0';
      if (c >= 'a' && c <= 'f') return c - 'a' + 10;
      if (c >= 'A' && c <= 'F') return c - 'A' + 10;
      return -1;
    };
    const int hi = hex(text[i + 1]);
    const int lo = hex(text[i + 2]);
    if (hi < 0 || lo < 0) return std::nullopt;
    // "%2F" gives hi = 2 and lo = 15, so 2 * 16 + 15 = 47, which is "/". The loop's own step
    // passes the sign, the line below the two digits.
    out += static_cast<char>(hi * 16 + lo);
    i += 2;
  }
  return out;
}

// A raw request body handed to the staging command in one piece.
class StringBody final : public BodySource {
 public:
  explicit StringBody(std::string bytes) : bytes_(std::move(bytes)) {}
  // Hands out the next bytes, as many as fit, and 0 once all are gone: 10 bytes read through a
  // buffer of 4 come as 4, 4, 2 and then 0.
  Outcome<std::size_t> read(std::span<char> buffer) override {
    const std::size_t n = std::min(buffer.size(), bytes_.size() - at_);
    std::copy_n(bytes_.data() + at_, n, buffer.data());
    at_ += n;
    return n;
  }

 private:
  std::string bytes_;
  std::size_t at_ = 0;
};

// One command on its way through a worker thread and back.
struct CommandJob {
  // Borrowed, not owned: the job reads it on the worker thread after onRequest has returned.
  const BridgeContext* context;
  ComRef<ICoreWebView2Environment> environment;
  ComRef<ICoreWebView2WebResourceRequestedEventArgs> args;
  // Keeps the request open after the event handler returns, until Complete is called.
  ComRef<ICoreWebView2Deferral> deferral;
  std::string name;
  std::string body;
  std::optional<std::string> bodyArgs;  // set when the body is a file's raw bytes
  Answer answer{false, ""};
};

// Runs on a pool thread and takes over the job onRequest released to it. Only the command itself
// runs here; the response is made in the posted function, because the runtime's objects belong to
// the UI thread.
void CALLBACK runCommand(PTP_CALLBACK_INSTANCE, void* data) {
  std::unique_ptr<CommandJob> job(static_cast<CommandJob*>(data));
  const BridgeContext& context = *job->context;
  if (job->bodyArgs) {
    StringBody body(std::move(job->body));
    job->answer = stageBody(job->name, *job->bodyArgs, body, *context.platform);
  } else {
    job->answer = context.dispatcher->dispatch(job->name, job->body, *context.platform);
  }
  // A lambda that held a unique_ptr could not be copied; the shared_ptr lets it fit into a
  // copyable function object.
  context.postToUi([job = std::shared_ptr<CommandJob>(job.release())] {
    respond(job->environment.get(), job->args.get(),
            job->answer.ok ? json(std::move(job->answer.body))
                           : text(500, std::move(job->answer.body)));
    // Comes last: completing the deferral tells the runtime that the response is in place.
    job->deferral->Complete();
  });
}

// The result has two layers: the outer one fails when unpacking went wrong (500), the inner one is
// empty when no asset has this path (404).
Reply serveAsset(const std::string& path) {
  auto asset = unpackAsset(path);
  if (!asset) return text(500, asset.error());
  if (!*asset) return text(404, "not found");
  return reply(200, (*asset)->mime, std::move((*asset)->bytes));
}

// Opens the path that the check returned, never the raw one from the request. A satisfiable range
// is read into memory and sent as 206; without one the whole file goes out as a stream.
Reply serveMedia(const std::string& rawPath, ICoreWebView2HttpRequestHeaders* headers,
                 const BridgeContext& context) {
  const MediaFileCheck checked = checkMediaRequest(rawPath, context.mediaToken, *context.platform);
  if (const auto* refusal = std::get_if<MediaRefusal>(&checked))
    return text(*refusal == MediaRefusal::Malformed ? 400 : 403, "refused");
  const std::filesystem::path& file = std::get<std::filesystem::path>(checked);
  ComRef<IStream> stream;
  // Denies sharing to no one, so other programs can still read and write the file while it is open
  // here.
  if (FAILED(SHCreateStreamOnFileEx(file.c_str(), STGM_READ | STGM_SHARE_DENY_NONE,
                                    FILE_ATTRIBUTE_NORMAL, FALSE, nullptr, stream.put())))
    return text(404, "not found");
  STATSTG stat{};
  if (FAILED(stream->Stat(&stat, STATFLAG_NONAME))) return text(404, "not found");
  const std::uint64_t size = stat.cbSize.QuadPart;

  Reply answer;
  answer.type = mediaMimeFromName(pathText(file.filename()));
  // A document the webview would show from here (an SVG opened on its own)
  // runs in no origin: it cannot reach the page or its token.
  answer.extraHeaders = "Accept-Ranges: bytes\r\nContent-Security-Policy: sandbox\r\n";
  const RangeAnswer range = answerRange(header(headers, L"Range"), size, kMaxRangeBytes);
  if (std::holds_alternative<Unsatisfiable>(range)) {
    answer.status = 416;
    answer.extraHeaders += "Content-Range: bytes */" + std::to_string(size) + "\r\n";
    return answer;
  }
  if (const auto* part = std::get_if<ByteRange>(&range)) {
    std::string bytes(part->length(), '\0');
    LARGE_INTEGER at{};
    at.QuadPart = static_cast<LONGLONG>(part->first);
    ULONG got = 0;
    if (FAILED(stream->Seek(at, STREAM_SEEK_SET, nullptr)) ||
        FAILED(stream->Read(bytes.data(), static_cast<ULONG>(bytes.size()), &got)))
      return text(500, "the file could not be read");
    // The file may have become shorter since Stat; the body and the range below follow the bytes
    // really read.
    bytes.resize(got);
    answer.status = 206;
    answer.body = std::move(bytes);
    // The end of the range is inclusive: 50 bytes read from 100 on give "100-149". The 1 is taken
    // off only when something was read, which keeps an unsigned 0 from wrapping.
    answer.extraHeaders += "Content-Range: bytes " + std::to_string(part->first) + "-" +
                           std::to_string(part->first + got - (got ? 1 : 0)) + "/" +
                           std::to_string(size) + "\r\n";
    return answer;
  }
  answer.extraHeaders += "Content-Length: " + std::to_string(size) + "\r\n";
  // The open stream is handed over, so the file is not loaded into memory here however large it
  // is.
  answer.stream = std::move(stream);
  return answer;
}

// Handles one request on the UI thread. It returns S_OK on every path, since refusals and errors
// reach the page as HTTP statuses.
HRESULT onRequest(ICoreWebView2Environment* environment, const BridgeContext& context,
                  ICoreWebView2WebResourceRequestedEventArgs* args) {
  ComRef<ICoreWebView2WebResourceRequest> request;
  if (FAILED(args->get_Request(request.put())) || !request) return S_OK;
  LPWSTR rawUri = nullptr;
  LPWSTR rawMethod = nullptr;
  request->get_Uri(&rawUri);
  request->get_Method(&rawMethod);
  // A pointer left null by a failed call becomes an empty text; an empty address then fails the
  // prefix test below and gets the 404.
  const std::string uri = takeString(rawUri);
  const std::string method = takeString(rawMethod);
  ComRef<ICoreWebView2HttpRequestHeaders> headers;
  request->get_Headers(headers.put());

  // The filter takes the page's address only; anything else is not ours to answer.
  if (!uri.starts_with(kWebViewAppUrlPrefix)) {
    respond(environment, args, text(404, "not found"));
    return S_OK;
  }
  const std::string path = pathOf(uri);
  const bool ipc = path.starts_with("/ipc/");
  const bool shellOp = path.starts_with("/shell/");
  if (ipc || shellOp) {
    const auto token = header(headers.get(), L"X-KestrelPad-Token");
    const auto origin = header(headers.get(), L"Origin");
    const auto referer = header(headers.get(), L"Referer");
    const auto mode = header(headers.get(), L"Sec-Fetch-Mode");
    const BridgeCaller caller{method, token, origin, referer, mode};
    // Comes before the body is read and before anything is run, so a refused caller has no effect
    // beyond its 403.
    if (!checkBridgeCaller(caller, context.token, kWebViewAppOrigin, RefererShown::WhenSent)) {
      respond(environment, args, text(403, "forbidden"));
      return S_OK;
    }
    ComRef<IStream> content;
    request->get_Content(content.put());
    std::string body = readStream(content.get());
    if (shellOp) {
      // "/shell/" has 7 characters, so "/shell/x" passes on "x". The operation runs inside the
      // event and holds up the UI thread until it returns.
      ShellReply reply = context.shellOperation(path.substr(7), body);
      respond(environment, args,
              reply.status == 200 ? json(std::move(reply.body))
                                  : text(reply.status, std::move(reply.body)));
      return S_OK;
    }
    auto job = std::make_unique<CommandJob>();
    const auto type = header(headers.get(), L"Content-Type");
    // Compares only the part before a ";", so parameters after the type do not matter. Here the
    // body is the file itself, so the command's arguments travel percent-encoded in a header.
    if (type && type->substr(0, type->find(';')) == kBodyBytesType) {
      auto encoded = header(headers.get(), wideFromUtf8(std::string(kArgsHeader)).c_str());
      // A missing header counts as empty arguments; only a malformed one is refused.
      auto decoded = percentDecoded(encoded.value_or(""));
      if (!decoded) {
        respond(environment, args, text(400, "invalid " + std::string(kArgsHeader) + " header"));
        return S_OK;
      }
      job->bodyArgs = std::move(*decoded);
    }
    auto name = percentDecoded(path.substr(5));
    job->context = &context;
    // The event's pointers are only lent for this call; the job takes references of its own to use
    // them later.
    job->environment = ComRef<ICoreWebView2Environment>::share(environment);
    job->args = ComRef<ICoreWebView2WebResourceRequestedEventArgs>::share(args);
    job->name = name.value_or("");
    job->body = std::move(body);
    // Has to be taken before this handler returns, or the runtime would go on without waiting for
    // the worker's answer.
    if (FAILED(args->GetDeferral(job->deferral.put()))) {
      respond(environment, args, text(500, "the request could not be held"));
      return S_OK;
    }
    // The system's thread pool grows while commands wait on disks or servers,
    // so a slow download does not hold up the next command.
    CommandJob* raw = job.release();
    // Once this succeeds the worker owns `raw` and may already have deleted it, so it must not be
    // touched afterwards. Only on failure does ownership come back here.
    if (!TrySubmitThreadpoolCallback(runCommand, raw, nullptr)) {
      std::unique_ptr<CommandJob> failed(raw);
      respond(environment, args, text(500, "no worker thread is free"));
      // The deferral was already taken, so it must be completed here too, or the request would
      // stay open.
      failed->deferral->Complete();
    }
    return S_OK;
  }
  // Only media and asset requests get this far; commands and shell operations have returned above.
  if (method != "GET" && method != "HEAD") {
    respond(environment, args, text(405, "method not allowed"));
    return S_OK;
  }
  if (path.starts_with("/media/")) {
    // Cuts off "/media" but keeps the next slash: "/media/t/f" is checked as "/t/f".
    respond(environment, args, serveMedia(path.substr(6), headers.get(), context));
    return S_OK;
  }
  respond(environment, args, serveAsset(path));
  return S_OK;
}

}  // namespace

// `mediaToken` must be the one in the BridgeContext, since serveMedia checks requests against
// that.
std::string mediaBaseUrl(const std::string& mediaToken) {
  return std::string(kWebViewAppOrigin) + "/media/" + mediaToken;
}

// `context` is captured by reference, so the caller must keep it alive and in place while the
// webview can raise events.
HRESULT attachBridge(ICoreWebView2* webview, ICoreWebView2Environment* environment,
                     const BridgeContext& context) {
  // The event is raised only for addresses that match a filter; the star covers everything below
  // the page's address.
  const std::wstring filter = wideFromUtf8(std::string(kWebViewAppUrlPrefix) + "*");
  HRESULT hr =
      webview->AddWebResourceRequestedFilter(filter.c_str(), COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL);
  if (FAILED(hr)) return hr;
  auto env = ComRef<ICoreWebView2Environment>::share(environment);
  auto handler = makeHandler<ICoreWebView2WebResourceRequestedEventHandler>(
      IID_ICoreWebView2WebResourceRequestedEventHandler,
      [env, &context](ICoreWebView2*, ICoreWebView2WebResourceRequestedEventArgs* args) {
        return onRequest(env.get(), context, args);
      });
  EventRegistrationToken token{};
  // The webview takes its own reference to the handler, so the local one may go. The token is not
  // kept, so the subscription lasts as long as the webview.
  return webview->add_WebResourceRequested(handler.get(), &token);
}

}  // namespace kp::shell::win32
