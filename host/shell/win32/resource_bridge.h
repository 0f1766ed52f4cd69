// Everything the page asks of its own address, answered in WebView2's
// WebResourceRequested event: the embedded page files, the command channel
// (POST /ipc/<command>), the shell operations (POST /shell/<op>) and the media
// files (GET /media/<media token>/<path>). Nothing of it reaches the network.
#pragma once

#include <functional>
#include <string>

#include "com_ref.h"
#include "dispatch.h"
#include "platform.h"
#include "webview2/webview2_declarations.h"

namespace kp::shell::win32 {

// An answer the shell gives itself (a shell operation).
struct ShellReply {
  int status = 200;
  std::string body = "null";  // JSON for 200, plain text otherwise
};

struct BridgeContext {
  const Dispatcher* dispatcher = nullptr;
  Platform* platform = nullptr;
  std::string token;       // the page's per-launch token
  std::string mediaToken;  // the media addresses' first segment
  // Runs a shell operation on the UI thread with its JSON body.
  std::function<ShellReply(const std::string& op, const std::string& body)> shellOperation;
  // Runs `task` on the UI thread (from a worker).
  std::function<void(std::function<void()>)> postToUi;
};

// The media addresses' base: "http://kestrelpad.localhost/media/<media token>".
std::string mediaBaseUrl(const std::string& mediaToken);

// Subscribes to `webview`'s resource requests for the page's address. The
// context must outlive the webview. UI thread.
HRESULT attachBridge(ICoreWebView2* webview, ICoreWebView2Environment* environment,
                     const BridgeContext& context);

}  // namespace kp::shell::win32
