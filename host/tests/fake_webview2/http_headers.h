// HTTP header collections of requests and responses, and their iterator.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "com_object.h"
#include "webview2_declarations.h"

namespace kp::fake_webview2 {

using HeaderList = std::vector<std::pair<std::wstring, std::wstring>>;

// "Name: value" lines separated by CRLF (or LF); lines without a colon are skipped.
HeaderList parseHeaderText(std::wstring_view text);

// Walks a list of its own that is fixed at construction. The first header is current from the
// start, so a caller reads before it calls MoveNext and asks get_HasCurrentHeader first in case
// the list is empty.
class HeadersIterator final : public ComObject<ICoreWebView2HttpHeadersCollectionIterator,
                                               IID_ICoreWebView2HttpHeadersCollectionIterator> {
 public:
  explicit HeadersIterator(HeaderList headers) : headers_(std::move(headers)) {}
  HRESULT STDMETHODCALLTYPE GetCurrentHeader(LPWSTR* name, LPWSTR* value) override;
  HRESULT STDMETHODCALLTYPE get_HasCurrentHeader(BOOL* has) override;
  HRESULT STDMETHODCALLTYPE MoveNext(BOOL* has) override;

 private:
  HeaderList headers_;
  // Runs from 0 to the size of headers_; equal to the size means past the end. It does not go
  // back, so a second walk needs a new iterator.
  size_t at_ = 0;
};

// A request's headers, which the host may edit in place: SetHeader leaves one header of a name,
// RemoveHeader leaves none.
class RequestHeaders final
    : public ComObject<ICoreWebView2HttpRequestHeaders, IID_ICoreWebView2HttpRequestHeaders> {
 public:
  explicit RequestHeaders(HeaderList headers) : headers_(std::move(headers)) {}
  HRESULT STDMETHODCALLTYPE GetHeader(LPCWSTR name, LPWSTR* value) override;
  HRESULT STDMETHODCALLTYPE GetHeaders(LPCWSTR name,
                                       ICoreWebView2HttpHeadersCollectionIterator** out) override;
  HRESULT STDMETHODCALLTYPE Contains(LPCWSTR name, BOOL* contains) override;
  HRESULT STDMETHODCALLTYPE SetHeader(LPCWSTR name, LPCWSTR value) override;
  HRESULT STDMETHODCALLTYPE RemoveHeader(LPCWSTR name) override;
  HRESULT STDMETHODCALLTYPE GetIterator(ICoreWebView2HttpHeadersCollectionIterator** out) override;

 private:
  HeaderList headers_;
};

// A response's headers. The interface can add to them but not replace or remove, so repeated names
// pile up in the order appended.
class ResponseHeaders final
    : public ComObject<ICoreWebView2HttpResponseHeaders, IID_ICoreWebView2HttpResponseHeaders> {
 public:
  explicit ResponseHeaders(HeaderList headers) : headers_(std::move(headers)) {}
  HRESULT STDMETHODCALLTYPE AppendHeader(LPCWSTR name, LPCWSTR value) override;
  HRESULT STDMETHODCALLTYPE Contains(LPCWSTR name, BOOL* contains) override;
  HRESULT STDMETHODCALLTYPE GetHeader(LPCWSTR name, LPWSTR* value) override;
  HRESULT STDMETHODCALLTYPE GetHeaders(LPCWSTR name,
                                       ICoreWebView2HttpHeadersCollectionIterator** out) override;
  HRESULT STDMETHODCALLTYPE GetIterator(ICoreWebView2HttpHeadersCollectionIterator** out) override;
  // Gives the live list without recording a call. The reference lasts as long as this object, but
  // AppendHeader may move the elements.
  const HeaderList& list() const { return headers_; }

 private:
  HeaderList headers_;
};

}  // namespace kp::fake_webview2
