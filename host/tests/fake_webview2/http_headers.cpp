/*
 * Parses header text into a list of name and value pairs and serves that list through the WebView2
 * header interfaces. Each COM method records its call before it checks any pointer, so a refused
 * call is logged too, and then works on its object's own list through the helpers at the top.
 * Reads that return several headers hand out an iterator over a copy, so later edits to the
 * collection do not disturb a walk in progress. Order and duplicates survive parsing and
 * appending; setting or removing a header drops duplicates.
 */
#include "http_headers.h"

#include <algorithm>

#include "recorded.h"
#include "text.h"

namespace kp::fake_webview2 {
namespace {

constexpr char kIterator[] = "ICoreWebView2HttpHeadersCollectionIterator";
constexpr char kRequest[] = "ICoreWebView2HttpRequestHeaders";
constexpr char kResponse[] = "ICoreWebView2HttpResponseHeaders";
// E_BOUNDS, which this toolchain's headers leave out: no header at the position.
constexpr HRESULT kPastTheEnd = static_cast<HRESULT>(0x8000000BL);

std::wstring trimmed(std::wstring_view s) {
  while (!s.empty() && (s.front() == L' ' || s.front() == L'\t')) s.remove_prefix(1);
  // Lines are split at LF alone, so the CR of a CRLF ending is still here and has to go with the
  // blanks.
  while (!s.empty() && (s.back() == L' ' || s.back() == L'\t' || s.back() == L'\r'))
    s.remove_suffix(1);
  return std::wstring(s);
}

// The first match wins. The result points into the list and holds only until the list changes.
const std::wstring* find(const HeaderList& list, std::wstring_view name) {
  for (const auto& [n, v] : list)
    if (sameName(n, name)) return &v;
  return nullptr;
}

// No match gives an empty list, so GetHeaders then succeeds with an iterator that has no current
// header.
HeaderList named(const HeaderList& list, std::wstring_view name) {
  HeaderList out;
  for (const auto& h : list)
    if (sameName(h.first, name)) out.push_back(h);
  return out;
}

HRESULT iterator(HeaderList list, ICoreWebView2HttpHeadersCollectionIterator** out) {
  if (out == nullptr) return E_POINTER;
  *out = new HeadersIterator(std::move(list));
  return S_OK;
}

// Cleared before the search, the out value stays null when the name is not found. A hit is a fresh
// string that the caller frees with CoTaskMemFree.
HRESULT lookup(const HeaderList& list, LPCWSTR name, LPWSTR* value) {
  if (value == nullptr) return E_POINTER;
  *value = nullptr;
  const std::wstring* found = find(list, view(name));
  if (found == nullptr) return HRESULT_FROM_WIN32(ERROR_NOT_FOUND);
  return taskString(*found, value);
}

HRESULT contains(const HeaderList& list, LPCWSTR name, BOOL* out) {
  if (out == nullptr) return E_POINTER;
  *out = find(list, view(name)) != nullptr;
  return S_OK;
}

}  // namespace

// Only the first colon splits a line: "Host: a:80" gives "Host" and "a:80". An empty value is
// kept, but a line with an empty name, such as ": x", is dropped.
HeaderList parseHeaderText(std::wstring_view text) {
  HeaderList out;
  while (!text.empty()) {
    size_t end = text.find(L'\n');
    std::wstring_view line = text.substr(0, end);
    // The last line may lack an LF. Then end is npos and end + 1 would wrap to 0, leaving the text
    // as it was and the loop without an end.
    text = end == std::wstring_view::npos ? std::wstring_view() : text.substr(end + 1);
    size_t colon = line.find(L':');
    if (colon == std::wstring_view::npos) continue;
    std::wstring name = trimmed(line.substr(0, colon));
    if (!name.empty()) out.emplace_back(std::move(name), trimmed(line.substr(colon + 1)));
  }
  return out;
}

HRESULT HeadersIterator::GetCurrentHeader(LPWSTR* name, LPWSTR* value) {
  record(kIterator, "GetCurrentHeader");
  if (name == nullptr || value == nullptr) return E_POINTER;
  *name = *value = nullptr;
  // Past the end, both strings are already null when the error is returned.
  if (at_ >= headers_.size()) return kPastTheEnd;
  if (HRESULT hr = taskString(headers_[at_].first, name); FAILED(hr)) return hr;
  if (HRESULT hr = taskString(headers_[at_].second, value); FAILED(hr)) {
    // The caller gets both strings or neither, so the name already allocated is given back.
    CoTaskMemFree(*name);
    *name = nullptr;
    return hr;
  }
  return S_OK;
}

HRESULT HeadersIterator::get_HasCurrentHeader(BOOL* has) {
  record(kIterator, "get_HasCurrentHeader");
  if (has == nullptr) return E_POINTER;
  *has = at_ < headers_.size();
  return S_OK;
}

HRESULT HeadersIterator::MoveNext(BOOL* has) {
  record(kIterator, "MoveNext");
  if (has == nullptr) return E_POINTER;
  // The position stops at the size of the list. With two headers the calls report TRUE, FALSE and
  // then FALSE again, all with S_OK.
  if (at_ < headers_.size()) ++at_;
  *has = at_ < headers_.size();
  return S_OK;
}

HRESULT RequestHeaders::GetHeader(LPCWSTR name, LPWSTR* value) {
  record(kRequest, "GetHeader", {arg(name)});
  return lookup(headers_, name, value);
}

HRESULT RequestHeaders::GetHeaders(LPCWSTR name, ICoreWebView2HttpHeadersCollectionIterator** out) {
  record(kRequest, "GetHeaders", {arg(name)});
  return iterator(named(headers_, view(name)), out);
}

HRESULT RequestHeaders::Contains(LPCWSTR name, BOOL* out) {
  record(kRequest, "Contains", {arg(name)});
  return contains(headers_, name, out);
}

HRESULT RequestHeaders::SetHeader(LPCWSTR name, LPCWSTR value) {
  record(kRequest, "SetHeader", {arg(name), arg(value)});
  if (view(name).empty()) return E_INVALIDARG;
  auto first = std::find_if(headers_.begin(), headers_.end(),
                            [&](const auto& h) { return sameName(h.first, view(name)); });
  if (first == headers_.end()) {
    headers_.emplace_back(std::wstring(view(name)), std::wstring(view(value)));
    return S_OK;
  }
  // Only the value changes, so the header keeps its place and its stored spelling. Setting A to 9
  // in A:1, B:2, A:3 leaves A:9, B:2.
  first->second = view(value);
  // One header of the name remains: the first, now with the new value.
  headers_.erase(std::remove_if(first + 1, headers_.end(),
                                [&](const auto& h) { return sameName(h.first, view(name)); }),
                 headers_.end());
  return S_OK;
}

HRESULT RequestHeaders::RemoveHeader(LPCWSTR name) {
  record(kRequest, "RemoveHeader", {arg(name)});
  // Takes out every header of the name; a name that is absent is no error.
  std::erase_if(headers_, [&](const auto& h) { return sameName(h.first, view(name)); });
  return S_OK;
}

HRESULT RequestHeaders::GetIterator(ICoreWebView2HttpHeadersCollectionIterator** out) {
  record(kRequest, "GetIterator");
  return iterator(headers_, out);
}

HRESULT ResponseHeaders::AppendHeader(LPCWSTR name, LPCWSTR value) {
  record(kResponse, "AppendHeader", {arg(name), arg(value)});
  if (view(name).empty()) return E_INVALIDARG;
  // Unlike SetHeader this adds a further header even if the name is present, and GetHeader goes on
  // returning the earlier one.
  headers_.emplace_back(std::wstring(view(name)), std::wstring(view(value)));
  return S_OK;
}

HRESULT ResponseHeaders::Contains(LPCWSTR name, BOOL* out) {
  record(kResponse, "Contains", {arg(name)});
  return contains(headers_, name, out);
}

HRESULT ResponseHeaders::GetHeader(LPCWSTR name, LPWSTR* value) {
  record(kResponse, "GetHeader", {arg(name)});
  return lookup(headers_, name, value);
}

HRESULT ResponseHeaders::GetHeaders(LPCWSTR name,
                                    ICoreWebView2HttpHeadersCollectionIterator** out) {
  record(kResponse, "GetHeaders", {arg(name)});
  return iterator(named(headers_, view(name)), out);
}

HRESULT ResponseHeaders::GetIterator(ICoreWebView2HttpHeadersCollectionIterator** out) {
  record(kResponse, "GetIterator");
  return iterator(headers_, out);
}

}  // namespace kp::fake_webview2
