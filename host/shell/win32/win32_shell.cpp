/*
 * Hosts the page in a WebView2 control inside one native window and carries calls between the two.
 * run() creates the window, startWebView() asks for the environment and then the control, and
 * onController() wires the page up before its first load. Window messages pass through
 * windowProc() to handle(), where tasks queued by postToUi() also run. Events reach the page as
 * scripts, and its requests come back through the bridge to shellOperation(). window_ is set while
 * the window is being created and cleared when it goes, so code that may run outside that span
 * tests it first.
 */
#include "win32_shell.h"

#include <nlohmann/json.hpp>

#include "app_origin.h"
#include "desktop_open.h"
#include "hotkey.h"
#include "log_file.h"
#include "random_token.h"
#include "system_error.h"
#include "webview2_loader.h"
#include "webview2_runtime.h"
#include "wide_text.h"
#include "win32_platform.h"

namespace kp::shell {

std::unique_ptr<Shell> createShell(const AppConfig& config, int, char**) {
  return std::make_unique<win32::Win32Shell>(config);
}

namespace win32 {
namespace {

// Posting moves ownership of the function into the message: handle() deletes it after running it.
// Messages from WM_APP up are reserved for a program's own use, so the system sends none with this
// number.
constexpr UINT kRunTask = WM_APP + 1;  // lParam: a std::function<void()>* to run and delete
// Timer and hotkey identifiers are separate number spaces, so both can be 1; handle() compares
// them with wParam.
constexpr UINT_PTR kCloseGraceTimer = 1;
constexpr int kHotkeyId = 1;

// Sharp text on every monitor: the window is told its monitor's scale and
// hands it on to the webview. Windows 10 1703 and later; older ones scale the
// whole window as a picture.
void becomeDpiAware() {
  using SetContext = BOOL(WINAPI*)(HANDLE);
  // Looked up at run time because a direct import would keep the program from starting on a
  // Windows whose user32.dll lacks the function.
  if (HMODULE user = GetModuleHandleW(L"user32.dll"))
    if (auto set = reinterpret_cast<SetContext>(
            reinterpret_cast<void*>(GetProcAddress(user, "SetProcessDpiAwarenessContext"))))
      if (set(reinterpret_cast<HANDLE>(-4)))  // DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2
        return;
  // Reached when the function is missing and also when it refuses the setting.
  SetProcessDPIAware();
}

// The scale used to size the window before it exists. 96 dots per inch is 100 %, so that is the
// answer when the screen gives no usable value.
int systemDpi() {
  HDC screen = GetDC(nullptr);
  const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSX) : 96;
  if (screen) ReleaseDC(nullptr, screen);
  return dpi > 0 ? dpi : 96;
}

// The script every document of the top frame starts with: the launch's token
// and addresses, readable by the app's own page only (not by a frame, not
// by a page of another address).
std::string bootScript(const std::string& token, const std::string& mediaBase) {
  // Built as JSON so that quotes and backslashes in a value are escaped; the dumped text is then
  // used directly as a JavaScript literal.
  const nlohmann::json boot = {
      {"token", token}, {"mediaBase", mediaBase}, {"origin", std::string(kWebViewAppOrigin)}};
  // The check comes first because WebView2 runs this script in frames and foreign documents too;
  // there it returns before the token is defined. Freezing the object and making the property
  // neither writable nor configurable keeps later page scripts from replacing the values.
  return "(function(){if(window.top!==window||location.origin!==" +
         nlohmann::json(std::string(kWebViewAppOrigin)).dump() +
         ")return;Object.defineProperty(window,'__KESTRELPAD__',{value:Object.freeze(" +
         boot.dump() + "),enumerable:false,configurable:false,writable:false});})();";
}

}  // namespace

// The three callbacks given to close_ ask the page to store its note, start the grace timer and
// destroy the window. They read window_ when called, not now, since no window exists yet.
Win32Shell::Win32Shell(const AppConfig& config)
    : config_(config),
      platform_(std::make_unique<Win32Platform>(config.identifier)),
      token_(randomToken()),
      mediaToken_(randomToken()),
      guard_(std::string(kWebViewAppUrlPrefix) + config.entry),
      close_({[this] { emit("close-requested", "null"); },
              [this] { SetTimer(window_, kCloseGraceTimer, kCloseGraceMs, nullptr); },
              [this] {
                // The window may already be gone when this is called; WM_NCDESTROY sets window_ to
                // null.
                if (window_) DestroyWindow(window_);
              }}) {
  navigationHooks_.openExternally = [this](std::string uri) {
    // Opened after the event has returned: the system's browser may take a while.
    postToUi([this, uri = std::move(uri)] {
      auto opened = platform_->openWithSystem(uri);
      if (!opened) log("the address could not be opened: " + opened.error());
    });
  };
  // A newly committed document has not reported ready yet, so events must not be sent to it as if
  // it had.
  navigationHooks_.appCommitted = [this] { events_.markNotReady(); };
  navigationHooks_.log = [this](std::string message) { log(message); };
  // The same two tokens reach the page through bootScript(): this one as `token`, the other inside
  // the media address. Bridge and page must be given equal values.
  bridge_.token = token_;
  bridge_.mediaToken = mediaToken_;
  bridge_.platform = platform_.get();
  bridge_.shellOperation = [this](const std::string& op, const std::string& body) {
    return shellOperation(op, body);
  };
  bridge_.postToUi = [this](std::function<void()> task) { postToUi(std::move(task)); };
  // Asked anew for each dialog, so a dialog opened before the window exists or after it is gone
  // has no owner.
  platform_->setDialogOwner([this] { return window_; });
}

Win32Shell::~Win32Shell() = default;

Platform& Win32Shell::platform() { return *platform_; }

// False means this is the first copy and start-up goes on. True means another copy holds the
// identifier, even if the files could not be handed to it: a second copy must not go on with the
// same profile. The instance is kept in a member so that it outlives this call.
bool Win32Shell::handOverToRunningCopy(const std::vector<std::filesystem::path>& files) {
  instance_ = std::make_unique<SingleInstance>(wideFromUtf8(config_.identifier));
  if (instance_->acquire()) return false;
  if (instance_->signalRunningCopy(encodeHandover({"", files, ""}), 10000)) return true;
  log("another copy holds the profile but could not be reached");
  MessageBoxW(nullptr, L"渠岚录 (KestrelPad) 已在运行。", wideFromUtf8(config_.title).c_str(),
              MB_OK | MB_ICONINFORMATION);
  return true;
}

void Win32Shell::onHandedOverFiles(std::function<void(std::vector<std::filesystem::path>)> open) {
  openHandedOver_ = std::move(open);
}

void Win32Shell::log(const std::string& message) {
  appendToLog(platform_->logDirs(), hostLogLine(message, platform_->nowNanos()));
}

// Queues the task for the window's thread and returns without waiting, even when called on that
// thread; this lets an event handler or a reply finish first. Without a window the task is dropped
// unrun.
void Win32Shell::postToUi(std::function<void()> task) {
  auto* owned = new std::function<void()>(std::move(task));
  // Only a successful post hands the function over to handle(); otherwise it still belongs to this
  // method and is deleted here.
  if (!window_ || !PostMessageW(window_, kRunTask, 0, reinterpret_cast<LPARAM>(owned)))
    delete owned;
}

void Win32Shell::emit(const std::string& event, const std::string& jsonPayload) {
  std::string script = pageEventScript(event, jsonPayload);
  // When sendNow() answers false, nothing is posted; shellOperation() runs the scripts that
  // markReady() returns once the page reports ready.
  if (!events_.sendNow(script)) return;
  // WebView2 objects may be used only on the thread that created them, so the script is posted
  // there instead of being run by the caller.
  postToUi([this, script = std::move(script)] { runScript(script); });
}

void Win32Shell::runScript(const std::string& script) {
  // Before the control exists and after run() has released it, the script is dropped. No
  // completion handler is passed, so a script's result or error is not seen here.
  if (webview_) webview_->ExecuteScript(wideFromUtf8(script).c_str(), nullptr);
}

void Win32Shell::showAndFocus() {
  if (!window_) return;
  // SW_RESTORE is used only for a minimised window, because it would also shrink a maximised one
  // to its normal size.
  ShowWindow(window_, IsIconic(window_) ? SW_RESTORE : SW_SHOW);
  SetForegroundWindow(window_);
  if (controller_) controller_->MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON_PROGRAMMATIC);
}

// Needs the window, as Windows delivers the key press to it as WM_HOTKEY, and must run on the
// window's thread, or RegisterHotKey fails.
Status Win32Shell::registerHotkey(const std::string& accelerator, std::function<void()> onPress) {
  const auto chord = parseHotkey(accelerator);
  if (!chord) return Failure{"the shortcut " + accelerator + " is not one this system takes"};
  if (!window_) return Failure{"there is no window to bring forward"};
  // MOD_NOREPEAT makes a held-down shortcut count as one press.
  if (!RegisterHotKey(window_, kHotkeyId, chord->modifiers | MOD_NOREPEAT, chord->key))
    return Failure{lastErrorText()};
  // Stored only after the registration succeeded, so a failed attempt leaves the earlier callback
  // in place.
  onHotkey_ = std::move(onPress);
  return success();
}

ShellReply Win32Shell::shellOperation(const std::string& op, const std::string& body) {
  // Parsing without exceptions gives a discarded value for malformed text. That is not an object,
  // so an empty or broken body counts as one without arguments: "ready" still works, while "theme"
  // gets an empty name and answers 400.
  nlohmann::json args = nlohmann::json::parse(body, nullptr, false);
  if (!args.is_object()) args = nlohmann::json::object();
  if (op == "ready") {
    for (const auto& script : events_.markReady()) runScript(script);
  } else if (op == "theme") {
    const auto theme = args.value("theme", std::string());
    if (theme != "dark" && theme != "light") return {400, "theme must be \"dark\" or \"light\""};
    setDarkTitleBar(window_, theme == "dark");
  } else if (op == "fullscreen") {
    // A missing or non-boolean value is refused instead of being read as false, which would end
    // full screen by mistake.
    const auto on = args.find("on");
    if (on == args.end() || !on->is_boolean()) return {400, "fullscreen needs a boolean `on`"};
    fullScreen_.set(window_, on->get<bool>());
  } else if (op == "close-ready") {
    // Answered first: the window goes once the page has its answer.
    postToUi([this] {
      // Ends the loop in waitForPageToStore(); an ordinary close is told through pageStored()
      // instead.
      storedForSessionEnd_ = true;
      close_.pageStored();
    });
  } else if (op == "reload" && config_.automation) {
    // Without automation this operation name falls through to the 404 below. The page is marked
    // not ready and the entry load admitted before Navigate, so both are settled when the
    // navigation events arrive.
    postToUi([this] {
      navigationHooks_.appCommitted();
      guard_.admitEntryLoad();
      if (webview_) webview_->Navigate(wideFromUtf8(guard_.entryUrl()).c_str());
    });
  } else {
    return {404, "Shell operation " + op + " not found"};
  }
  return {};
}

bool Win32Shell::createWindow() {
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW wc = {};
  wc.cbSize = sizeof wc;
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = &Win32Shell::windowProc;
  wc.hInstance = instance;
  wc.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(1));
  wc.hIconSm = wc.hIcon;
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  wc.lpszClassName = kMainWindowClass;
  if (!RegisterClassExW(&wc)) return false;

  // Configured sizes are in units of 1/96 inch. At 144 dots per inch a width of 1000 becomes 1500;
  // in a work area 1920 wide, x is then (1920 - 1500) / 2 = 210. If the window is larger than the
  // work area, max() keeps its top left corner, and so the title bar, within reach.
  const int dpi = systemDpi();
  const int width = MulDiv(config_.width, dpi, 96);
  const int height = MulDiv(config_.height, dpi, 96);
  RECT work{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  const int x = work.left + std::max(0L, (work.right - work.left - width) / 2);
  const int y = work.top + std::max(0L, (work.bottom - work.top - height) / 2);
  // Passing `this` lets windowProc() find the object. It has already set window_ by the time this
  // call returns, because messages arrive during creation.
  window_ =
      CreateWindowExW(0, kMainWindowClass, wideFromUtf8(config_.title).c_str(), WS_OVERLAPPEDWINDOW,
                      x, y, width, height, nullptr, nullptr, instance, this);
  if (!window_) return false;
  ShowWindow(window_, config_.maximized ? SW_SHOWMAXIMIZED : SW_SHOW);
  UpdateWindow(window_);
  return true;
}

// Ends the program after a start-up failure. It is called on the window's thread, and the message
// box runs messages of its own, so window_ is tested again afterwards.
void Win32Shell::fail(const std::string& what, HRESULT hr) {
  log(what + ": " + systemErrorText(static_cast<DWORD>(hr)));
  MessageBoxW(window_,
              (L"渠岚录无法启动它的界面（WebView2）。\n\n" + wideFromUtf8(what) + L"\n" +
               wideFromUtf8(systemErrorText(static_cast<DWORD>(hr))))
                  .c_str(),
              wideFromUtf8(config_.title).c_str(), MB_OK | MB_ICONERROR);
  // Set before the window is destroyed, since WM_DESTROY passes this value to PostQuitMessage().
  exitCode_ = kExitWebViewFailed;
  if (window_) DestroyWindow(window_);
}

// Only starts the work: the environment and then the control are delivered to the two handlers
// later, through the message loop in run(). A failure at any step goes to fail().
void Win32Shell::startWebView(const WebView2Loader& loader) {
  auto folder = platform_->localDataDir();
  if (!folder) {
    fail("the folder for the webview's profile is unknown: " + folder.error(), E_FAIL);
    return;
  }
  auto created = makeHandler<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler>(
      IID_ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler,
      [this](HRESULT result, ICoreWebView2Environment* environment) -> HRESULT {
        if (FAILED(result) || !environment) {
          // A success code can come with a null pointer; E_FAIL then stands in, so that the
          // message does not report success as the cause.
          fail("the WebView2 environment could not be created", FAILED(result) ? result : E_FAIL);
          return S_OK;
        }
        environment_ = ComRef<ICoreWebView2Environment>::share(environment);
        // The user may have closed the window while the environment was being made; there is then
        // nothing to put a control in.
        if (!window_) return S_OK;
        auto done = makeHandler<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler>(
            IID_ICoreWebView2CreateCoreWebView2ControllerCompletedHandler,
            [this](HRESULT result, ICoreWebView2Controller* controller) -> HRESULT {
              if (FAILED(result) || !controller) {
                fail("the WebView2 control could not be created", FAILED(result) ? result : E_FAIL);
                return S_OK;
              }
              // The remaining setup is done in onController(), which reports its own failures, so
              // the handler answers S_OK either way.
              onController(controller);
              return S_OK;
            });
        const HRESULT hr = environment->CreateCoreWebView2Controller(window_, done.get());
        if (FAILED(hr)) fail("the WebView2 control could not be created", hr);
        return S_OK;
      });
  const HRESULT hr = loader.createEnvironment(folder->native(), created.get());
  if (FAILED(hr)) fail("the WebView2 environment could not be created", hr);
}

// Settings, bridge, navigation hooks and start-up script are all in place before Navigate(): the
// first document would otherwise load without its token or the address it fetches from.
void Win32Shell::onController(ICoreWebView2Controller* controller) {
  if (!window_) {
    // The window went while the control was being created, so WM_DESTROY had no control to close
    // and it is closed here.
    controller->Close();
    return;
  }
  controller_ = ComRef<ICoreWebView2Controller>::share(controller);
  HRESULT hr = controller->get_CoreWebView2(webview_.put());
  if (FAILED(hr) || !webview_) return fail("the WebView2 control has no webview", hr);

  ComRef<ICoreWebView2Settings> settings;
  if (SUCCEEDED(webview_->get_Settings(settings.put())) && settings) {
    // The bridge is the page's fetch to its own address; no frame gets a
    // message channel or an object of the host.
    settings->put_IsWebMessageEnabled(FALSE);
    settings->put_AreHostObjectsAllowed(FALSE);
    settings->put_AreDevToolsEnabled(config_.automation ? TRUE : FALSE);
    settings->put_IsStatusBarEnabled(FALSE);
    settings->put_AreDefaultContextMenusEnabled(TRUE);
    settings->put_AreDefaultScriptDialogsEnabled(TRUE);
  }
  hr = attachBridge(webview_.get(), environment_.get(), bridge_);
  if (FAILED(hr)) return fail("the page's address could not be claimed", hr);
  hr = attachNavigation(webview_.get(), guard_, navigationHooks_);
  if (FAILED(hr)) return fail("the webview's navigation could not be watched", hr);
  // window.close() from the page does not end the program; closing is the window's.
  EventRegistrationToken ignored{};
  auto closeRequested = makeHandler<ICoreWebView2WindowCloseRequestedEventHandler>(
      IID_ICoreWebView2WindowCloseRequestedEventHandler,
      [](ICoreWebView2*, IUnknown*) { return S_OK; });
  webview_->add_WindowCloseRequested(closeRequested.get(), &ignored);

  hr = webview_->AddScriptToExecuteOnDocumentCreated(
      wideFromUtf8(bootScript(token_, mediaBaseUrl(mediaToken_))).c_str(), nullptr);
  if (FAILED(hr)) return fail("the page's start-up script could not be set", hr);

  // WM_SIZE messages that came before the control existed had no effect on it, so it gets its size
  // now.
  resizeWebView();
  controller->put_IsVisible(TRUE);
  hr = webview_->Navigate(wideFromUtf8(guard_.entryUrl()).c_str());
  if (FAILED(hr)) return fail("the page could not be loaded", hr);
  // If another window is in front, the page gets the keyboard later, through WM_SETFOCUS.
  if (GetForegroundWindow() == window_)
    controller->MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON_PROGRAMMATIC);
}

void Win32Shell::resizeWebView() {
  if (!controller_ || !window_) return;
  RECT bounds{};
  GetClientRect(window_, &bounds);
  controller_->put_Bounds(bounds);
}

// Runs until the window is gone and returns the exit code. The dispatcher is kept by address, so
// it must outlive this call.
int Win32Shell::run(const Dispatcher& dispatcher, std::function<void()> setup) {
  bridge_.dispatcher = &dispatcher;
  const std::wstring title = wideFromUtf8(config_.title);
  auto loader = WebView2Loader::load();
  if (!loader) {
    // With both the loader and the runtime absent, the user hears about the runtime first; only
    // when the runtime is there is the program itself reported as incomplete.
    if (!installedWebView2Version()) {
      log("the Microsoft Edge WebView2 runtime is not installed; the user was told where to get "
          "it");
      MessageBoxW(nullptr, missingRuntimeMessage().c_str(), title.c_str(),
                  MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
      return kExitNoWebView2Runtime;
    }
    log("the program's files are incomplete: " + loader.error());
    MessageBoxW(nullptr,
                (L"渠岚录的程序文件不完整：找不到 " + std::wstring(kWebView2LoaderName) +
                 L"。\n\n请重新安装渠岚录。")
                    .c_str(),
                title.c_str(), MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
    return kExitLoaderMissing;
  }
  auto version = loader->runtimeVersion();
  if (!version) {
    log("the Microsoft Edge WebView2 runtime is not installed (" + version.error() +
        "); the user was told where to get it");
    MessageBoxW(nullptr, missingRuntimeMessage().c_str(), title.c_str(),
                MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
    return kExitNoWebView2Runtime;
  }
  log("starting with the WebView2 runtime " + *version);

  // WebView2 wants its creating thread in a single-threaded apartment.
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  // Must come before createWindow(): a window takes its scaling behaviour from the process when it
  // is created.
  becomeDpiAware();
  if (!createWindow()) {
    log("the window could not be created: " + lastErrorText());
    return 1;
  }
  startWebView(*loader);
  // Runs with a window but before the page has loaded, so a hotkey can be registered here. It is
  // skipped if startWebView() has already failed and destroyed the window.
  if (setup && window_) setup();

  MSG message;
  // GetMessageW answers 0 for WM_QUIT and -1 for an error; comparing with 0 ends the loop on both.
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  // The interfaces are released before CoUninitialize(), since using them after COM has shut down
  // on this thread is invalid.
  webview_ = {};
  controller_ = {};
  environment_ = {};
  // S_FALSE, for a thread already set up, counts as success and needs its matching call too; a
  // refused setup must not be undone.
  if (SUCCEEDED(com)) CoUninitialize();
  return exitCode_;
}

void Win32Shell::waitForPageToStore() {
  // Windows ends the process once this message returns, so the wait runs the
  // messages itself (the page's answer arrives through them), for the same
  // grace period a close gets.
  const ULONGLONG until = GetTickCount64() + kCloseGraceMs;
  MSG message;
  // The page's close-ready arrives as a posted task, which the dispatch below runs; that task sets
  // the flag.
  while (!storedForSessionEnd_ && GetTickCount64() < until) {
    if (!PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      // Sleeps until a message comes, but at most 50 ms, so that the deadline is checked even when
      // the queue stays empty.
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
      continue;
    }
    if (message.message == WM_QUIT) {
      // PeekMessageW has removed the quit message, so it is posted again with its exit code;
      // without it, run() would wait on.
      PostQuitMessage(static_cast<int>(message.wParam));  // for the main loop
      break;
    }
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  log(storedForSessionEnd_ ? "the session ends; the page stored its note"
                           : "the session ends; the page did not answer in time");
}

// Connects the static callback Windows needs with the object. Messages that come before
// WM_NCCREATE find no object stored and get the default handling.
LRESULT CALLBACK Win32Shell::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* self = static_cast<Win32Shell*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    self->window_ = window;
  }
  auto* self = reinterpret_cast<Win32Shell*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (!self) return DefWindowProcW(window, message, wParam, lParam);
  if (message == WM_NCDESTROY) {
    // This is the last message a window gets. From here on postToUi() drops its tasks and
    // showAndFocus() does nothing.
    self->window_ = nullptr;
    return DefWindowProcW(window, message, wParam, lParam);
  }
  return self->handle(message, wParam, lParam);
}

LRESULT Win32Shell::handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case kRunTask: {
      // Takes ownership back from the message, so the function is freed even if it is empty or
      // throws.
      std::unique_ptr<std::function<void()>> task(reinterpret_cast<std::function<void()>*>(lParam));
      if (task && *task) (*task)();
      return 0;
    }
    case WM_SIZE:
      resizeWebView();
      return 0;
    case WM_MOVE:
      // Lets the control move its own pop-ups, such as drop-down lists, along with the window.
      if (controller_) controller_->NotifyParentWindowPositionChanged();
      return 0;
    case WM_SETFOCUS:
      if (controller_) controller_->MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON_PROGRAMMATIC);
      return 0;
    case WM_DPICHANGED: {
      // Windows suggests a rectangle that suits the new monitor's scale. Applying it changes the
      // size, and the resulting WM_SIZE resizes the webview.
      const auto* suggested = reinterpret_cast<const RECT*>(lParam);
      SetWindowPos(window_, nullptr, suggested->left, suggested->top,
                   suggested->right - suggested->left, suggested->bottom - suggested->top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
      return 0;
    }
    case WM_HOTKEY:
      if (wParam == kHotkeyId && onHotkey_) onHotkey_();
      return 0;
    case WM_COPYDATA: {
      // The sender's data is valid only while this message is handled, so it is copied into `text`
      // before the task is posted.
      std::string text;
      if (!readHandover(*reinterpret_cast<const COPYDATASTRUCT*>(lParam), kMaxHandoverBytes, text))
        return FALSE;
      // Answered at once; the files open after the sender has its answer.
      postToUi([this, text = std::move(text)] {
        Handover handover = decodeHandover(text);
        showAndFocus();
        // A second start without files only brings the window forward.
        if (openHandedOver_ && !handover.files.empty()) openHandedOver_(std::move(handover.files));
      });
      return TRUE;
    }
    case WM_TIMER:
      if (wParam == kCloseGraceTimer) {
        // A window timer repeats until it is killed, and the grace period must end only once.
        KillTimer(window_, kCloseGraceTimer);
        close_.graceOver();
        return 0;
      }
      break;
    case WM_QUERYENDSESSION:
      // Windows is shutting down or the user signs out: the window gets no
      // WM_CLOSE, so the page is asked here to store a note typed in the last
      // moments, and WM_ENDSESSION waits for its answer.
      if (events_.ready()) {
        // Cleared before asking, so that an answer from an earlier shutdown that was called off
        // does not count for this one.
        storedForSessionEnd_ = false;
        emit("close-requested", "null");
      }
      return TRUE;
    case WM_ENDSESSION:
      // wParam is zero when the session goes on after all, for example because another program
      // refused; nothing is waited for then.
      if (wParam && events_.ready()) waitForPageToStore();
      return 0;
    case WM_CLOSE:
      // The page stores a note typed in the last moments first; it answers
      // with close-ready, and a page that does not answer in time does not
      // keep the window open.
      if (close_.holdClose(events_.ready())) return 0;
      DestroyWindow(window_);
      return 0;
    case WM_DESTROY:
      // The hotkey and the control are released here while the window handle is still valid.
      // PostQuitMessage() then ends the loop in run().
      UnregisterHotKey(window_, kHotkeyId);
      if (controller_) controller_->Close();
      PostQuitMessage(exitCode_);
      return 0;
    default:
      break;
  }
  return DefWindowProcW(window_, message, wParam, lParam);
}

}  // namespace win32
}  // namespace kp::shell
