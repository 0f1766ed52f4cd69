#include "web_navigation.h"

#include "com_ref.h"
#include "wide_text.h"

namespace kp::shell::win32 {
namespace {

std::string takeString(LPWSTR text) {
  if (!text) return {};
  std::string utf8 = utf8FromWide(text);
  CoTaskMemFree(text);
  return utf8;
}

// The verdict for a main-frame navigation about to start. WebView2 tells
// which frame navigates before the request goes out, so both of the guard's
// questions are asked at once.
NavigationVerdict mainFrameVerdict(const MainFrameGuard& guard, const std::string& uri,
                                   bool userInitiated) {
  const NavigationVerdict action =
      guard.decide({NavigationStage::Action, uri, userInitiated, true});
  if (action != NavigationVerdict::Allow) return action;
  return guard.decide({NavigationStage::Response, uri, false, true});
}

// A navigation about to start: decided by `verdictFor` (its address and
// whether the user started it), then carried out.
template <class Decide>
void decideStart(ICoreWebView2NavigationStartingEventArgs* args, NavigationHooks& hooks,
                 Decide verdictFor) {
  LPWSTR raw = nullptr;
  BOOL user = FALSE;
  args->get_Uri(&raw);
  args->get_IsUserInitiated(&user);
  const std::string uri = takeString(raw);
  const NavigationVerdict verdict = verdictFor(uri, user == TRUE);
  if (verdict == NavigationVerdict::Allow) return;
  args->put_Cancel(TRUE);
  if (verdict == NavigationVerdict::OpenInBrowser) hooks.openExternally(uri);
}

}  // namespace

HRESULT attachNavigation(ICoreWebView2* webview, MainFrameGuard& guard, NavigationHooks& hooks) {
  EventRegistrationToken token{};
  auto starting = makeHandler<ICoreWebView2NavigationStartingEventHandler>(
      IID_ICoreWebView2NavigationStartingEventHandler,
      [&guard, &hooks](ICoreWebView2*, ICoreWebView2NavigationStartingEventArgs* args) {
        decideStart(args, hooks, [&guard](const std::string& uri, bool user) {
          return mainFrameVerdict(guard, uri, user);
        });
        return S_OK;
      });
  HRESULT hr = webview->add_NavigationStarting(starting.get(), &token);
  if (FAILED(hr)) return hr;

  // Embedded pages in frames navigate freely; clicked web links leave for the browser.
  auto frameStarting = makeHandler<ICoreWebView2NavigationStartingEventHandler>(
      IID_ICoreWebView2NavigationStartingEventHandler,
      [&guard, &hooks](ICoreWebView2*, ICoreWebView2NavigationStartingEventArgs* args) {
        decideStart(args, hooks, [&guard](const std::string& uri, bool user) {
          return guard.decide({NavigationStage::Action, uri, user, false});
        });
        return S_OK;
      });
  hr = webview->add_FrameNavigationStarting(frameStarting.get(), &token);
  if (FAILED(hr)) return hr;

  // No second window: web addresses go to the browser, the rest nowhere.
  auto newWindow = makeHandler<ICoreWebView2NewWindowRequestedEventHandler>(
      IID_ICoreWebView2NewWindowRequestedEventHandler,
      [&guard, &hooks](ICoreWebView2*, ICoreWebView2NewWindowRequestedEventArgs* args) {
        LPWSTR raw = nullptr;
        BOOL user = FALSE;
        args->get_Uri(&raw);
        args->get_IsUserInitiated(&user);
        const std::string uri = takeString(raw);
        args->put_Handled(TRUE);
        if (guard.decide({NavigationStage::NewWindow, uri, user == TRUE, false}) ==
            NavigationVerdict::OpenInBrowser)
          hooks.openExternally(uri);
        return S_OK;
      });
  hr = webview->add_NewWindowRequested(newWindow.get(), &token);
  if (FAILED(hr)) return hr;

  // The main frame's document changes: should anything but the app's page
  // ever be shown, the page is brought back.
  auto loading = makeHandler<ICoreWebView2ContentLoadingEventHandler>(
      IID_ICoreWebView2ContentLoadingEventHandler,
      [&guard, &hooks](ICoreWebView2* sender, ICoreWebView2ContentLoadingEventArgs*) {
        LPWSTR raw = nullptr;
        sender->get_Source(&raw);
        if (guard.committed(takeString(raw))) {
          hooks.appCommitted();
          sender->Navigate(wideFromUtf8(guard.entryUrl()).c_str());
        }
        return S_OK;
      });
  hr = webview->add_ContentLoading(loading.get(), &token);
  if (FAILED(hr)) return hr;

  // The page's process ended (a crash, or Windows ending it for memory): the
  // page starts again, with what it stored.
  auto failed = makeHandler<ICoreWebView2ProcessFailedEventHandler>(
      IID_ICoreWebView2ProcessFailedEventHandler,
      [&guard, &hooks](ICoreWebView2* sender, ICoreWebView2ProcessFailedEventArgs* args) {
        COREWEBVIEW2_PROCESS_FAILED_KIND kind{};
        args->get_ProcessFailedKind(&kind);
        hooks.log("a webview process ended (kind " + std::to_string(static_cast<int>(kind)) + ")");
        if (kind == COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_EXITED) {
          hooks.appCommitted();
          guard.admitEntryLoad();
          sender->Navigate(wideFromUtf8(guard.entryUrl()).c_str());
        }
        return S_OK;
      });
  return webview->add_ProcessFailed(failed.get(), &token);
}

}  // namespace kp::shell::win32
