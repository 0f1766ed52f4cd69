/*
 * Keeps a web resource request, the response to it and the event arguments that join them as
 * in-memory COM objects. Each interface call is recorded first and then reads or replaces a field.
 * The host takes the request from the arguments and puts its response there; the code that raised
 * the event later picks it up with response() and turns it into JSON with describe(), which uses
 * the base64 encoder below.
 */
#include "web_resource.h"

#include <cstring>

#include "recorded.h"
#include "text.h"

namespace kp::fake_webview2 {
namespace {

constexpr char kRequest[] = "ICoreWebView2WebResourceRequest";
constexpr char kResponse[] = "ICoreWebView2WebResourceResponse";
constexpr char kArgs[] = "ICoreWebView2WebResourceRequestedEventArgs";
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

}  // namespace

WebResourceRequest::WebResourceRequest(std::wstring uri, std::wstring method, HeaderList headers,
                                       Ref<IStream> content)
    : uri_(std::move(uri)),
      method_(std::move(method)),
      headers_(Ref<RequestHeaders>::adopt(new RequestHeaders(std::move(headers)))),
      content_(std::move(content)) {}

HRESULT WebResourceRequest::get_Uri(LPWSTR* out) {
  record(kRequest, "get_Uri");
  return taskString(uri_, out);
}

HRESULT WebResourceRequest::put_Uri(LPCWSTR uri) {
  record(kRequest, "put_Uri", {arg(uri)});
  // Going through view() makes a null pointer store an empty string, where assigning the pointer
  // itself would be undefined.
  uri_ = view(uri);
  return S_OK;
}

HRESULT WebResourceRequest::get_Method(LPWSTR* out) {
  record(kRequest, "get_Method");
  return taskString(method_, out);
}

HRESULT WebResourceRequest::put_Method(LPCWSTR method) {
  record(kRequest, "put_Method", {arg(method)});
  method_ = view(method);
  return S_OK;
}

HRESULT WebResourceRequest::get_Content(IStream** out) {
  record(kRequest, "get_Content");
  return content_.copyTo(out);
}

HRESULT WebResourceRequest::put_Content(IStream* content) {
  // Only whether a stream was given is recorded. Reading its bytes for the log would move the
  // position that later readers start from.
  record(kRequest, "put_Content", {content != nullptr});
  content_ = Ref<IStream>::retain(content);
  return S_OK;
}

HRESULT WebResourceRequest::get_Headers(ICoreWebView2HttpRequestHeaders** out) {
  record(kRequest, "get_Headers");
  return headers_.copyTo(out);
}

WebResourceResponse::WebResourceResponse(Ref<IStream> content, int status, std::wstring reason,
                                         HeaderList headers)
    : content_(std::move(content)),
      status_(status),
      reason_(std::move(reason)),
      headers_(Ref<ResponseHeaders>::adopt(new ResponseHeaders(std::move(headers)))) {}

HRESULT WebResourceResponse::get_Content(IStream** out) {
  record(kResponse, "get_Content");
  return content_.copyTo(out);
}

HRESULT WebResourceResponse::put_Content(IStream* content) {
  record(kResponse, "put_Content", {content != nullptr});
  content_ = Ref<IStream>::retain(content);
  return S_OK;
}

HRESULT WebResourceResponse::get_Headers(ICoreWebView2HttpResponseHeaders** out) {
  record(kResponse, "get_Headers");
  return headers_.copyTo(out);
}

HRESULT WebResourceResponse::get_StatusCode(int* out) {
  record(kResponse, "get_StatusCode");
  if (out == nullptr) return E_POINTER;
  *out = status_;
  return S_OK;
}

HRESULT WebResourceResponse::put_StatusCode(int status) {
  record(kResponse, "put_StatusCode", {status});
  status_ = status;
  return S_OK;
}

HRESULT WebResourceResponse::get_ReasonPhrase(LPWSTR* out) {
  record(kResponse, "get_ReasonPhrase");
  return taskString(reason_, out);
}

HRESULT WebResourceResponse::put_ReasonPhrase(LPCWSTR reason) {
  record(kResponse, "put_ReasonPhrase", {arg(reason)});
  reason_ = view(reason);
  return S_OK;
}

// Although const, this moves the content stream: a second call starts where the first one stopped,
// so it finds no body unless someone rewinds the stream in between.
nlohmann::json WebResourceResponse::describe() const {
  nlohmann::json headers = nlohmann::json::object();
  for (const auto& [name, value] : headers_->list()) {
    std::string key = utf8(name);
    // Repeated headers read as one, their values joined as HTTP allows.
    if (headers.contains(key)) {
      // Values keep their order in the list: "Vary: Origin" followed by "Vary: Accept" gives
      // "Origin, Accept".
      headers[key] = headers[key].get<std::string>() + ", " + utf8(value);
    } else {
      headers[key] = utf8(value);
    }
  }
  std::string body;
  if (content_) {
    char buffer[16384];
    for (;;) {
      ULONG got = 0;
      HRESULT hr = content_->Read(buffer, sizeof buffer, &got);
      // A short read does not end the loop, only a failed or empty one does. Bytes gathered before
      // a failure are kept and reported.
      if (FAILED(hr) || got == 0) break;
      body.append(buffer, got);
    }
  }
  // The body may hold arbitrary bytes while JSON strings must be valid UTF-8, so it travels as
  // base64.
  return {{"status", status_},
          {"reason", utf8(reason_)},
          {"headers", std::move(headers)},
          {"bodyBase64", base64Encode(body)}};
}

WebResourceRequestedArgs::WebResourceRequestedArgs(Ref<WebResourceRequest> request,
                                                   COREWEBVIEW2_WEB_RESOURCE_CONTEXT context,
                                                   std::shared_ptr<EventCompletion> completion)
    : request_(std::move(request)), context_(context), completion_(std::move(completion)) {}

HRESULT WebResourceRequestedArgs::get_Request(ICoreWebView2WebResourceRequest** out) {
  record(kArgs, "get_Request");
  return request_.copyTo(out);
}

HRESULT WebResourceRequestedArgs::get_Response(ICoreWebView2WebResourceResponse** out) {
  record(kArgs, "get_Response");
  return response_.copyTo(out);
}

HRESULT WebResourceRequestedArgs::put_Response(ICoreWebView2WebResourceResponse* response) {
  record(kArgs, "put_Response", {response != nullptr});
  // Replaces a response set earlier, so the last one set before the event completes is the one
  // reported.
  response_ = Ref<ICoreWebView2WebResourceResponse>::retain(response);
  return S_OK;
}

HRESULT WebResourceRequestedArgs::GetDeferral(ICoreWebView2Deferral** out) {
  record(kArgs, "GetDeferral");
  // The deferral is made from the same completion that the raising code notifies once its handlers
  // have returned, so both sides work on one object.
  return takeDeferral(completion_, out);
}

HRESULT WebResourceRequestedArgs::get_ResourceContext(COREWEBVIEW2_WEB_RESOURCE_CONTEXT* out) {
  record(kArgs, "get_ResourceContext");
  if (out == nullptr) return E_POINTER;
  *out = context_;
  return S_OK;
}

std::string base64Encode(std::string_view bytes) {
  std::string out;
  // Rounds up to whole groups of three: 4 bytes give (4 + 2) / 3 * 4 = 8 characters.
  out.reserve((bytes.size() + 2) / 3 * 4);
  size_t i = 0;
  // Written as i + 2 < size because size - 2 would wrap around for inputs shorter than two bytes.
  // Each round packs three bytes into 24 bits and cuts them into four 6-bit indexes: "Man" is
  // 0x4D616E, which gives 19, 22, 5, 46 and so "TWFu".
  for (; i + 2 < bytes.size(); i += 3) {
    unsigned v = (unsigned char)bytes[i] << 16 | (unsigned char)bytes[i + 1] << 8 |
                 (unsigned char)bytes[i + 2];
    out += kAlphabet[v >> 18 & 63];
    out += kAlphabet[v >> 12 & 63];
    out += kAlphabet[v >> 6 & 63];
    out += kAlphabet[v & 63];
  }
  // One or two bytes remain, with zeros filling the missing low bits and `=` the missing
  // characters: "M" becomes "TQ==" and "Ma" becomes "TWE=".
  if (size_t left = bytes.size() - i; left > 0) {
    unsigned v = (unsigned char)bytes[i] << 16;
    if (left == 2) v |= (unsigned char)bytes[i + 1] << 8;
    out += kAlphabet[v >> 18 & 63];
    out += kAlphabet[v >> 12 & 63];
    out += left == 2 ? kAlphabet[v >> 6 & 63] : '=';
    out += '=';
  }
  return out;
}

// Collects 6 bits per character and emits a byte whenever 8 are there. For "TQ==", T is 19 and Q
// is 16, so v is 19 * 64 + 16 = 1232 with 12 bits; shifting out the lower 4 leaves 77, "M". The
// `=` signs are skipped and the 4 spare bits dropped.
std::string base64Decode(std::string_view text) {
  std::string out;
  unsigned v = 0;
  int bits = 0;
  for (char c : text) {
    // strchr also finds the terminating null of the alphabet, which would pass as index 64, so a
    // null character is ruled out first.
    const char* at = c == '\0' ? nullptr : std::strchr(kAlphabet, c);
    if (at == nullptr) continue;
    v = v << 6 | static_cast<unsigned>(at - kAlphabet);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      // The mask picks the newest whole byte; used bits stay in v and shift out at the top.
      out += static_cast<char>(v >> bits & 0xff);
    }
  }
  return out;
}

}  // namespace kp::fake_webview2
