// A web resource request as the WebResourceRequested event carries it, the
// response the host answers with, and the event's arguments.
#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "com_object.h"
#include "deferral.h"
#include "http_headers.h"
#include "webview2_declarations.h"

namespace kp::fake_webview2 {

class WebResourceRequest final
    : public ComObject<ICoreWebView2WebResourceRequest, IID_ICoreWebView2WebResourceRequest> {
 public:
  // `content` may be null (a request without a body).
  WebResourceRequest(std::wstring uri, std::wstring method, HeaderList headers,
                     Ref<IStream> content);
  HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* out) override;
  HRESULT STDMETHODCALLTYPE put_Uri(LPCWSTR uri) override;
  HRESULT STDMETHODCALLTYPE get_Method(LPWSTR* out) override;
  HRESULT STDMETHODCALLTYPE put_Method(LPCWSTR method) override;
  HRESULT STDMETHODCALLTYPE get_Content(IStream** out) override;
  HRESULT STDMETHODCALLTYPE put_Content(IStream* content) override;
  HRESULT STDMETHODCALLTYPE get_Headers(ICoreWebView2HttpRequestHeaders** out) override;

 private:
  std::wstring uri_;
  std::wstring method_;
  Ref<RequestHeaders> headers_;
  Ref<IStream> content_;
};

class WebResourceResponse final
    : public ComObject<ICoreWebView2WebResourceResponse, IID_ICoreWebView2WebResourceResponse> {
 public:
  WebResourceResponse(Ref<IStream> content, int status, std::wstring reason, HeaderList headers);
  HRESULT STDMETHODCALLTYPE get_Content(IStream** out) override;
  HRESULT STDMETHODCALLTYPE put_Content(IStream* content) override;
  HRESULT STDMETHODCALLTYPE get_Headers(ICoreWebView2HttpResponseHeaders** out) override;
  HRESULT STDMETHODCALLTYPE get_StatusCode(int* out) override;
  HRESULT STDMETHODCALLTYPE put_StatusCode(int status) override;
  HRESULT STDMETHODCALLTYPE get_ReasonPhrase(LPWSTR* out) override;
  HRESULT STDMETHODCALLTYPE put_ReasonPhrase(LPCWSTR reason) override;

  // What the page would receive: status, reason, headers and the body, the
  // content stream read from its current position to its end.
  nlohmann::json describe() const;

 private:
  Ref<IStream> content_;
  int status_;
  std::wstring reason_;
  Ref<ResponseHeaders> headers_;
};

class WebResourceRequestedArgs final
    : public ComObject<ICoreWebView2WebResourceRequestedEventArgs,
                       IID_ICoreWebView2WebResourceRequestedEventArgs> {
 public:
  WebResourceRequestedArgs(Ref<WebResourceRequest> request,
                           COREWEBVIEW2_WEB_RESOURCE_CONTEXT context,
                           std::shared_ptr<EventCompletion> completion);
  HRESULT STDMETHODCALLTYPE get_Request(ICoreWebView2WebResourceRequest** out) override;
  HRESULT STDMETHODCALLTYPE get_Response(ICoreWebView2WebResourceResponse** out) override;
  HRESULT STDMETHODCALLTYPE put_Response(ICoreWebView2WebResourceResponse* response) override;
  HRESULT STDMETHODCALLTYPE GetDeferral(ICoreWebView2Deferral** out) override;
  HRESULT STDMETHODCALLTYPE get_ResourceContext(COREWEBVIEW2_WEB_RESOURCE_CONTEXT* out) override;

  ICoreWebView2WebResourceResponse* response() const { return response_.get(); }

 private:
  Ref<WebResourceRequest> request_;
  Ref<ICoreWebView2WebResourceResponse> response_;
  COREWEBVIEW2_WEB_RESOURCE_CONTEXT context_;
  std::shared_ptr<EventCompletion> completion_;
};

// Base64 both ways for bodies on the control port; decoding skips anything
// outside the alphabet and fails on nothing.
std::string base64Encode(std::string_view bytes);
std::string base64Decode(std::string_view text);

}  // namespace kp::fake_webview2
