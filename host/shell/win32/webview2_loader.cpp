/*
 * Loads the WebView2 loader DLL by full path and keeps its two entry points as function pointers.
 * load() returns an object only when both were found, so runtimeVersion() and createEnvironment()
 * call through them unchecked. Moving nulls the source's pointers, so neither method may be called
 * on a moved-from object.
 */
#include "webview2_loader.h"

#include <utility>

#include "system_error.h"
#include "wide_text.h"

namespace kp::shell::win32 {
namespace {

// The folder of the running program, with a trailing backslash.
std::wstring programFolder() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    // A truncated path returns the buffer size, so only n < size proves the path is whole. With
    // MAX_PATH at 260, a 300-character path first returns 260, the buffer doubles to 520, and the
    // next call returns 300.
    const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (n == 0) return {};
    if (n < path.size()) {
      path.resize(n);
      break;
    }
    path.resize(path.size() * 2);
  }
  const auto slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1);
}

template <class Proc>
Proc entry(HMODULE module, const char* name) {
  // A missing export stays null through both casts, which is what load() tests for.
  return reinterpret_cast<Proc>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

}  // namespace

Outcome<WebView2Loader> WebView2Loader::load() {
  const std::wstring folder = programFolder();
  if (folder.empty()) return Failure{"the program's own folder is unknown"};
  const std::wstring file = folder + kWebView2LoaderName;
  // The loader's own dependencies come from the system folder only.
  HMODULE module = LoadLibraryExW(file.c_str(), nullptr,
                                  LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32);
  if (!module) return Failure{utf8FromWide(file) + " could not be loaded: " + lastErrorText()};
  WebView2Loader loader;
  loader.module_ = module;
  loader.create_ = entry<CreateCoreWebView2EnvironmentWithOptionsProc>(
      module, "CreateCoreWebView2EnvironmentWithOptions");
  loader.version_ = entry<GetAvailableCoreWebView2BrowserVersionStringProc>(
      module, "GetAvailableCoreWebView2BrowserVersionString");
  if (!loader.create_ || !loader.version_)
    return Failure{utf8FromWide(file) + " lacks the WebView2 entry points"};
  return loader;
}

WebView2Loader::WebView2Loader(WebView2Loader&& other) noexcept
    : module_(std::exchange(other.module_, nullptr)),
      create_(std::exchange(other.create_, nullptr)),
      version_(std::exchange(other.version_, nullptr)) {}

WebView2Loader::~WebView2Loader() {
  // The runtime's objects may outlive the shell by a moment; the module stays
  // loaded until the process ends.
}

Outcome<std::string> WebView2Loader::runtimeVersion() const {
  LPWSTR version = nullptr;
  const HRESULT hr = version_(nullptr, &version);
  if (FAILED(hr) || !version) {
    if (version) CoTaskMemFree(version);
    return Failure{"no WebView2 runtime was found (" + systemErrorText(static_cast<DWORD>(hr)) +
                   ")"};
  }
  // The string is COM task memory that the caller must release, so it is copied before being
  // freed.
  std::string text = utf8FromWide(version);
  CoTaskMemFree(version);
  if (text.empty()) return Failure{"no WebView2 runtime was found"};
  return text;
}

HRESULT WebView2Loader::createEnvironment(
    const std::wstring& userDataFolder,
    ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* done) const {
  // The first null selects the installed runtime rather than a fixed-version folder, the second
  // the default options. The HRESULT covers only the start; the environment or a later error
  // arrives through done.
  return create_(nullptr, userDataFolder.c_str(), nullptr, done);
}

}  // namespace kp::shell::win32
