// A minimal WebView2 host for the fake runtime's own test: a top-level window
// and a message loop that load WebView2Loader.dll from beside the executable,
// create an environment and a controller, answer web resource requests (some
// through a deferral; none for …/unanswered; a deferral never completed for
// …/never), cancel navigations to https://blocked…, handle new-window
// requests (some through a deferral) and echo web messages. Checks of the
// runtime's COM behaviour print "check <name> ok" or "check <name> FAIL: …" on
// standard output.
#include <windows.h>
// After windows.h, which it needs.
#include <shlwapi.h>

#include <atomic>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "webview2_declarations.h"

namespace {

// A failed check is printed and the run goes on; it does not change the exit code. Whoever starts
// the program has to read the lines.
void check(const char* name, bool ok, const char* detail = "") {
  if (ok) {
    std::printf("check %s ok\n", name);
  } else {
    std::printf("check %s FAIL: %s\n", name, detail);
  }
  // Output to a pipe is buffered in blocks, so without the flush a reader would wait for results
  // and a crash would lose them.
  std::fflush(stdout);
}

std::string narrow(std::wstring_view w) {
  // The conversion call treats a length of 0 as an error, so empty text is answered here.
  if (w.empty()) return {};
  // The first call only measures, the second fills the buffer. The length is passed explicitly, so
  // no terminator is counted: the single character U+6E20 gives n = 3 bytes.
  int n = WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), nullptr, 0, nullptr,
                              nullptr);
  std::string out(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), out.data(), n, nullptr,
                      nullptr);
  return out;
}

// The reverse of narrow, with the same two passes; here n counts UTF-16 units.
std::wstring widen(std::string_view s) {
  if (s.empty()) return {};
  int n = MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), nullptr, 0);
  std::wstring out(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), out.data(), n);
  return out;
}

// Takes a CoTaskMem string the runtime handed out.
std::wstring take(LPWSTR s) {
  // The copy must be made before the string is freed. A null pointer gives an empty string, and
  // CoTaskMemFree accepts null.
  std::wstring out = s == nullptr ? L"" : s;
  CoTaskMemFree(s);
  return out;
}

// Owns one reference to a COM object, or none when null. Use put() for out parameters, which
// arrive with a reference already counted, and retain() for borrowed pointers, which do not.
template <typename T>
class Ptr {
 public:
  Ptr() = default;
  Ptr(const Ptr& o) : p_(o.p_) {
    if (p_) p_->AddRef();
  }
  Ptr& operator=(const Ptr& o) {
    // The new reference is taken before the old one is dropped, so assigning a pointer to itself
    // cannot release the object in between. The old reference goes when copy is destroyed.
    Ptr copy(o);
    std::swap(p_, copy.p_);
    return *this;
  }
  ~Ptr() { reset(); }
  // For pointers lent for the length of a call, such as handler arguments, that are to be kept
  // after it returns.
  static Ptr retain(T* p) {
    Ptr r;
    r.p_ = p;
    if (p) p->AddRef();
    return r;
  }
  void reset() {
    if (p_) p_->Release();
    p_ = nullptr;
  }
  // Drops the present object first, since the callee overwrites the pointer without releasing what
  // was there.
  T** put() {
    reset();
    return &p_;
  }
  T* get() const { return p_; }
  T* operator->() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }

 private:
  T* p_ = nullptr;
};

// A COM handler that forwards Invoke to a function.
template <typename Interface, const IID& Iid, typename... Args>
class Handler final : public Interface {
 public:
  explicit Handler(std::function<HRESULT(Args...)> fn) : fn_(std::move(fn)) {}
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    // Answers for IUnknown and its one handler interface. The reference added belongs to the
    // caller; a refusal sets the out pointer to null.
    if (iid == IID_IUnknown || iid == Iid) {
      *out = static_cast<Interface*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
  ULONG STDMETHODCALLTYPE Release() override {
    // The count is kept in a local because refs_ is gone once the object has deleted itself.
    ULONG n = --refs_;
    if (n == 0) delete this;
    return n;
  }
  HRESULT STDMETHODCALLTYPE Invoke(Args... args) override { return fn_(args...); }

 private:
  std::function<HRESULT(Args...)> fn_;
  // Starts at 1, so a handler fresh from new already carries one reference.
  std::atomic<ULONG> refs_{1};
};

using EnvironmentDone = Handler<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler,
                                IID_ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler,
                                HRESULT, ICoreWebView2Environment*>;
using ControllerDone = Handler<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler,
                               IID_ICoreWebView2CreateCoreWebView2ControllerCompletedHandler,
                               HRESULT, ICoreWebView2Controller*>;
using ResourceHandler = Handler<ICoreWebView2WebResourceRequestedEventHandler,
                                IID_ICoreWebView2WebResourceRequestedEventHandler, ICoreWebView2*,
                                ICoreWebView2WebResourceRequestedEventArgs*>;
using StartingHandler = Handler<ICoreWebView2NavigationStartingEventHandler,
                                IID_ICoreWebView2NavigationStartingEventHandler, ICoreWebView2*,
                                ICoreWebView2NavigationStartingEventArgs*>;
using CompletedHandler = Handler<ICoreWebView2NavigationCompletedEventHandler,
                                 IID_ICoreWebView2NavigationCompletedEventHandler, ICoreWebView2*,
                                 ICoreWebView2NavigationCompletedEventArgs*>;
using NewWindowHandler = Handler<ICoreWebView2NewWindowRequestedEventHandler,
                                 IID_ICoreWebView2NewWindowRequestedEventHandler, ICoreWebView2*,
                                 ICoreWebView2NewWindowRequestedEventArgs*>;
using MessageHandler = Handler<ICoreWebView2WebMessageReceivedEventHandler,
                               IID_ICoreWebView2WebMessageReceivedEventHandler, ICoreWebView2*,
                               ICoreWebView2WebMessageReceivedEventArgs*>;

// Posted to the main window to finish deferred work after the event handler has returned. WM_APP
// and above is the range left to applications.
constexpr UINT kCompleteDeferred = WM_APP + 1;
// Covers kStartUri, so the first page load is itself answered by onResource.
constexpr wchar_t kFilter[] = L"https://example.invalid/*";
constexpr wchar_t kStartUri[] = L"https://example.invalid/index.html";

// What is needed to answer a request after its handler has returned: the arguments to put the
// response on, and the deferral that holds the event open until then.
struct Deferred {
  Ptr<ICoreWebView2WebResourceRequestedEventArgs> args;
  Ptr<ICoreWebView2Deferral> deferral;
  Ptr<ICoreWebView2WebResourceResponse> response;
};

struct DeferredWindow {
  Ptr<ICoreWebView2NewWindowRequestedEventArgs> args;
  Ptr<ICoreWebView2Deferral> deferral;
};

HWND mainWindow = nullptr;
Ptr<ICoreWebView2Environment> environment;
Ptr<ICoreWebView2Controller> controller;
Ptr<ICoreWebView2> webview;
// Filled by the event handlers and emptied by windowProc on kCompleteDeferred. Both run on the
// thread of the message loop, so there is no lock.
std::vector<Deferred> deferred;
std::vector<DeferredWindow> deferredWindows;
// Keeps the deferrals of …/never requests referenced, so that they are neither completed nor
// released while the host runs.
std::vector<Ptr<ICoreWebView2Deferral>> stalled;
bool firstNavigationChecked = false;

RECT clientBounds() {
  RECT r{};
  GetClientRect(mainWindow, &r);
  return r;
}

// Reads from the stream's present position in pieces of up to 4096 bytes. It ends at a read of 0
// bytes or at an error, and in the second case returns what it has so far.
std::string readAll(IStream* stream) {
  std::string out;
  char buffer[4096];
  ULONG got = 0;
  while (SUCCEEDED(stream->Read(buffer, sizeof buffer, &got)) && got > 0) out.append(buffer, got);
  return out;
}

// The answer to every filtered request: "hello <method> <uri>", the request's
// body after a newline if it has one, and its X-Echo-Me header back as X-Echo.
Ptr<ICoreWebView2WebResourceResponse> answer(ICoreWebView2WebResourceRequest* request) {
  LPWSTR raw = nullptr;
  request->get_Uri(&raw);
  std::wstring uri = take(raw);
  request->get_Method(&raw);
  std::wstring method = take(raw);
  std::string body = "hello " + narrow(method) + " " + narrow(uri);
  Ptr<IStream> content;
  // A request without a body may succeed with a null stream, so both the result and the pointer
  // are tested.
  if (SUCCEEDED(request->get_Content(content.put())) && content)
    body += "\n" + readAll(content.get());

  std::wstring headers = L"Content-Type: text/plain; charset=utf-8";
  Ptr<ICoreWebView2HttpRequestHeaders> requestHeaders;
  request->get_Headers(requestHeaders.put());
  LPWSTR echo = nullptr;
  // Asked for in lower case on purpose of the test below, which expects "X-Echo-Me": header names
  // match without regard to case.
  HRESULT found = requestHeaders->GetHeader(L"x-echo-me", &echo);
  if (SUCCEEDED(found)) {
    // Header lines are joined by CRLF, with none after the last.
    headers += L"\r\nX-Echo: " + take(echo);
    // The iterator walks every header, the one asked for among them.
    Ptr<ICoreWebView2HttpHeadersCollectionIterator> it;
    requestHeaders->GetIterator(it.put());
    bool seen = false;
    BOOL has = FALSE;
    // The first test comes from get_HasCurrentHeader, so an empty collection would skip the body;
    // after that MoveNext updates has.
    for (it->get_HasCurrentHeader(&has); has; it->MoveNext(&has)) {
      LPWSTR name = nullptr, value = nullptr;
      it->GetCurrentHeader(&name, &value);
      seen = seen || take(name) == L"X-Echo-Me";
      take(value);
    }
    check("request header iterator", seen, "X-Echo-Me not among the iterated headers");
  }
  LPWSTR missing = nullptr;
  // Two things are checked: the exact error code, and that the out string is null. The && makes
  // sure missing is read after the call.
  check(
      "missing request header is not found",
      requestHeaders->GetHeader(L"X-Not-There", &missing) == HRESULT_FROM_WIN32(ERROR_NOT_FOUND) &&
          missing == nullptr);

  // The memory stream copies the bytes of body, which may therefore go away when this function
  // returns. The stream comes with one reference, and storing it through put() hands that to the
  // Ptr.
  Ptr<IStream> stream;
  *stream.put() =
      SHCreateMemStream(reinterpret_cast<const BYTE*>(body.data()), static_cast<UINT>(body.size()));
  Ptr<ICoreWebView2WebResourceResponse> response;
  environment->CreateWebResourceResponse(stream.get(), 200, L"OK", headers.c_str(), response.put());
  Ptr<ICoreWebView2HttpResponseHeaders> responseHeaders;
  response->get_Headers(responseHeaders.put());
  // Added once the response exists, so it reaches the page only if the response keeps changes made
  // through its header collection.
  responseHeaders->AppendHeader(L"X-Appended", L"yes");
  return response;
}

HRESULT onResource(ICoreWebView2*, ICoreWebView2WebResourceRequestedEventArgs* args) {
  Ptr<ICoreWebView2WebResourceRequest> request;
  args->get_Request(request.put());
  // Built before the uri is looked at, so the header checks in answer run for unanswered and
  // stalled requests too.
  Ptr<ICoreWebView2WebResourceResponse> response = answer(request.get());
  LPWSTR raw = nullptr;
  request->get_Uri(&raw);
  std::wstring uri = take(raw);
  // Left without a response: the page's request goes on to the network.
  if (uri.find(L"/unanswered") != std::wstring::npos) return S_OK;
  // A deferral taken and never completed: the request hangs.
  if (uri.find(L"/never") != std::wstring::npos) {
    // A local reference alone would be released on return; the copy in stalled is what keeps the
    // deferral alive.
    Ptr<ICoreWebView2Deferral> forgotten;
    args->GetDeferral(forgotten.put());
    stalled.push_back(forgotten);
    return S_OK;
  }
  // The word may stand anywhere in the uri. Without it the response is set before the handler
  // returns and no deferral is needed.
  if (uri.find(L"deferred") == std::wstring::npos) return args->put_Response(response.get());
  Deferred later;
  // The arguments are only lent for this call, so a reference is taken to use them later.
  later.args = Ptr<ICoreWebView2WebResourceRequestedEventArgs>::retain(args);
  // The deferral has to be taken before the handler returns, or the event would be over by the
  // time the response is set.
  args->GetDeferral(later.deferral.put());
  later.response = response;
  deferred.push_back(later);
  PostMessageW(mainWindow, kCompleteDeferred, 0, 0);
  return S_OK;
}

HRESULT onStarting(ICoreWebView2*, ICoreWebView2NavigationStartingEventArgs* args) {
  LPWSTR raw = nullptr;
  args->get_Uri(&raw);
  if (take(raw).rfind(L"https://blocked", 0) == 0) args->put_Cancel(TRUE);
  return S_OK;
}

HRESULT onCompleted(ICoreWebView2* sender, ICoreWebView2NavigationCompletedEventArgs* args) {
  // Only the first completed navigation is judged; later ones may be cancelled or fail as part of
  // a test.
  if (firstNavigationChecked) return S_OK;
  firstNavigationChecked = true;
  BOOL success = FALSE;
  args->get_IsSuccess(&success);
  LPWSTR raw = nullptr;
  sender->get_Source(&raw);
  check("first navigation commits", success && take(raw) == kStartUri);
  return S_OK;
}

// Handled at once, or for …deferred… uris through a deferral completed later.
HRESULT onNewWindow(ICoreWebView2*, ICoreWebView2NewWindowRequestedEventArgs* args) {
  LPWSTR raw = nullptr;
  args->get_Uri(&raw);
  if (take(raw).find(L"deferred") == std::wstring::npos) return args->put_Handled(TRUE);
  DeferredWindow later;
  // As in onResource, the reference and the deferral keep the event open beyond this call.
  later.args = Ptr<ICoreWebView2NewWindowRequestedEventArgs>::retain(args);
  args->GetDeferral(later.deferral.put());
  deferredWindows.push_back(later);
  // The same message serves both lists. If two are posted before the first is handled, the second
  // finds the lists empty and does nothing.
  PostMessageW(mainWindow, kCompleteDeferred, 0, 0);
  return S_OK;
}

HRESULT onMessage(ICoreWebView2* sender, ICoreWebView2WebMessageReceivedEventArgs* args) {
  LPWSTR raw = nullptr;
  args->get_WebMessageAsJson(&raw);
  // The JSON text goes back unchanged. The temporary string lives until the whole statement ends,
  // so c_str() stays valid during the call.
  return sender->PostWebMessageAsJson(take(raw).c_str());
}

// Runs from onController once controller and webview are set, before any navigation, and uses both
// without a null test.
void checkComIdentity() {
  // A refused interface must give E_NOINTERFACE and also leave a null pointer behind.
  Ptr<IUnknown> newer;
  check("webview is ICoreWebView2 only",
        webview->QueryInterface(IID_ICoreWebView2_2, reinterpret_cast<void**>(newer.put())) ==
                E_NOINTERFACE &&
            !newer);
  Ptr<ICoreWebView2Controller2> controller2;
  check("controller answers ICoreWebView2Controller2",
        SUCCEEDED(controller->QueryInterface(IID_ICoreWebView2Controller2,
                                             reinterpret_cast<void**>(controller2.put()))));
  if (controller2) {
    // The first field is alpha. 128 lies between transparent (0) and opaque (255), and such values
    // are to be refused.
    COREWEBVIEW2_COLOR half{128, 0, 0, 0};
    check("half transparent background refused",
          controller2->put_DefaultBackgroundColor(half) == E_INVALIDARG);
  }
  // COM asks that IUnknown be the same pointer for an object however it is reached. This goes
  // further and expects the ICoreWebView2 pointer to be equal to it as well.
  Ptr<IUnknown> a, b;
  webview->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(a.put()));
  webview->QueryInterface(IID_ICoreWebView2, reinterpret_cast<void**>(b.put()));
  check("QueryInterface keeps identity", a && a.get() == b.get());
  // The fake has no browser process of its own, so it is expected to report the process it is
  // loaded into.
  UINT32 pid = 0;
  check("browser process id",
        SUCCEEDED(webview->get_BrowserProcessId(&pid)) && pid == GetCurrentProcessId());
  Ptr<ICoreWebView2Settings> settings;
  webview->get_Settings(settings.put());
  // Each variable starts as the opposite of what is expected, so a getter that writes nothing
  // fails the check.
  BOOL devTools = FALSE, script = FALSE, status = TRUE;
  settings->get_AreDevToolsEnabled(&devTools);
  settings->get_IsScriptEnabled(&script);
  settings->put_IsStatusBarEnabled(FALSE);
  settings->get_IsStatusBarEnabled(&status);
  check("settings", devTools && script && !status);
}

// Sets up the webview in a fixed order: keep the controller, get the webview from it, size it,
// then register filters and handlers, and navigate last.
HRESULT onController(HRESULT result, ICoreWebView2Controller* created) {
  check("controller created", SUCCEEDED(result) && created != nullptr);
  if (created == nullptr) return S_OK;
  controller = Ptr<ICoreWebView2Controller>::retain(created);
  controller->get_CoreWebView2(webview.put());
  controller->put_Bounds(clientBounds());
  checkComIdentity();
  // Reused for every registration, so only the last token remains; the host does not remove
  // handlers.
  EventRegistrationToken token{};
  // WebResourceRequested is raised only for uris that match a filter, so without this onResource
  // would not be called.
  webview->AddWebResourceRequestedFilter(kFilter, COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL);
  webview->AddWebResourceRequestedFilter(L"https://*.example.test/assets/*.css",
                                         COREWEBVIEW2_WEB_RESOURCE_CONTEXT_STYLESHEET);
  webview->add_WebResourceRequested(new ResourceHandler(onResource), &token);
  webview->add_NavigationStarting(new StartingHandler(onStarting), &token);
  webview->add_NavigationCompleted(new CompletedHandler(onCompleted), &token);
  webview->add_NewWindowRequested(new NewWindowHandler(onNewWindow), &token);
  webview->add_WebMessageReceived(new MessageHandler(onMessage), &token);
  // Comes after all registrations, so that the first navigation is seen by the starting, resource
  // and completed handlers.
  webview->Navigate(kStartUri);
  return S_OK;
}

// True only while wmain is inside the create call. A completion that finds it true was invoked
// directly instead of from the message loop.
bool creatingEnvironment = false;

HRESULT onEnvironment(HRESULT result, ICoreWebView2Environment* created) {
  check("environment completes later, from the message loop", !creatingEnvironment);
  check("environment created", SUCCEEDED(result) && created != nullptr);
  if (created == nullptr) return S_OK;
  environment = Ptr<ICoreWebView2Environment>::retain(created);
  // The next step of the chain: onController runs when the controller is ready. The result of
  // starting it is returned to the runtime.
  return environment->CreateCoreWebView2Controller(mainWindow, new ControllerDone(onController));
}

LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_SIZE:
      // ShowWindow can send WM_SIZE long before a controller exists, hence the test. onController
      // sets the first bounds itself.
      if (controller) controller->put_Bounds(clientBounds());
      return 0;
    case kCompleteDeferred:
      for (Deferred& d : deferred) {
        // The response must be in place before Complete, which ends the event with whatever has
        // been set by then.
        d.args->put_Response(d.response.get());
        d.deferral->Complete();
      }
      // Releases the arguments, deferrals and responses, and keeps a later message from completing
      // them twice.
      deferred.clear();
      for (DeferredWindow& d : deferredWindows) {
        d.args->put_Handled(TRUE);
        d.deferral->Complete();
      }
      deferredWindows.clear();
      return 0;
    case WM_DESTROY:
      if (controller) {
        // Closed before the loop ends, so that the next line can show that a call on a closed
        // webview fails.
        controller->Close();
        check("closed webview refuses calls", FAILED(webview->Navigate(kStartUri)));
      }
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcW(window, message, wparam, lparam);
  }
}

}  // namespace

// Exit codes: 0 after a normal run even if checks failed, 2 without a window, 3 if the DLL does
// not load, 4 if an entry point is missing.
int wmain() {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = windowProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.lpszClassName = L"FakeWebView2SmokeHost";
  RegisterClassExW(&wc);
  mainWindow = CreateWindowExW(0, wc.lpszClassName, L"Fake WebView2 smoke host \u6e20\u5c9a",
                               WS_OVERLAPPEDWINDOW, 100, 100, 800, 600, nullptr, nullptr,
                               wc.hInstance, nullptr);
  if (mainWindow == nullptr) return 2;
  ShowWindow(mainWindow, SW_SHOW);

  wchar_t exe[MAX_PATH];
  DWORD n = GetModuleFileNameW(nullptr, exe, MAX_PATH);
  std::wstring dll(exe, n);
  // A full path picks the DLL beside the executable and leaves the search path out of it. For
  // C:\t\host.exe the last backslash is at 4, so the first 5 characters, C:\t\, are kept.
  dll = dll.substr(0, dll.find_last_of(L'\\') + 1) + L"WebView2Loader.dll";
  HMODULE loader = LoadLibraryW(dll.c_str());
  if (loader == nullptr) {
    std::printf("could not load %s\n", narrow(dll).c_str());
    return 3;
  }
  auto version =
      reinterpret_cast<GetAvailableCoreWebView2BrowserVersionStringProc>(reinterpret_cast<void*>(
          GetProcAddress(loader, "GetAvailableCoreWebView2BrowserVersionString")));
  auto create = reinterpret_cast<CreateCoreWebView2EnvironmentWithOptionsProc>(
      reinterpret_cast<void*>(GetProcAddress(loader, "CreateCoreWebView2EnvironmentWithOptions")));
  if (version == nullptr || create == nullptr) return 4;
  LPWSTR versionText = nullptr;
  check("browser version",
        SUCCEEDED(version(nullptr, &versionText)) && take(versionText) == L"120.0.0.0");

  // Set around the call alone, so that onEnvironment can tell whether it is running inside it.
  creatingEnvironment = true;
  // The folder name holds the UTF-8 bytes of U+6E20 and U+5C9A, the characters in the window
  // title, to send non-ASCII text through the loader. The widened temporary lives until the call
  // returns.
  HRESULT hr = create(nullptr, widen("C:\\users\\\xe6\xb8\xa0\xe5\xb2\x9a data").c_str(), nullptr,
                      new EnvironmentDone(onEnvironment));
  creatingEnvironment = false;
  check("environment creation starts", SUCCEEDED(hr));

  MSG msg;
  // GetMessageW gives 0 for WM_QUIT and -1 on error; both end the loop. The environment, the
  // controller and the deferred answers all arrive through here.
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  // Released here rather than by the destructors of the globals, which run after wmain has
  // returned, while the process is shutting down.
  webview.reset();
  controller.reset();
  environment.reset();
  std::printf("smoke host done\n");
  std::fflush(stdout);
  return 0;
}
