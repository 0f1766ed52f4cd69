/*
 * Turns one JSON control request into one JSON answer. The request's fields are read and checked
 * on the calling thread; ping and calls are answered right there, while the other ops go through
 * onUi to the live controller on the UI thread. That work answers through a shared Reply, on which
 * the calling thread blocks until an answer arrives or the time limit passes. Bad input is thrown
 * as BadRequest and, like other failures, ends up as an object with an "error" key.
 */
#include "control_ops.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

#include "call_log.h"
#include "environment.h"
#include "text.h"
#include "ui_thread.h"
#include "web_resource.h"

namespace kp::fake_webview2 {
namespace {

using nlohmann::json;
using namespace std::chrono_literals;

constexpr int kDefaultLimitMs = 20000;

// An answer the UI thread gives, possibly long after the work was handed over
// (a deferral completes later); the first answer counts.
class Reply {
 public:
  void set(json answer) {
    std::lock_guard lock(mutex_);
    if (answer_) return;
    answer_ = std::move(answer);
    ready_.notify_all();
  }
  std::optional<json> wait(std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    // The predicate covers an answer set before the wait began as well as spurious wakeups. At the
    // limit answer_ is still empty, and the caller gets nullopt.
    ready_.wait_for(lock, limit, [&] { return answer_.has_value(); });
    return answer_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable ready_;
  std::optional<json> answer_;
};

// Not derived from std::exception, so it needs a catch of its own, and its message reaches the
// client without a prefix.
struct BadRequest {
  std::string message;
};

// An absent key and a null are treated alike: the fallback is used, or, with nullopt as fallback,
// the field is required and BadRequest is thrown. A value of another type throws even when there
// is a fallback.
std::string stringField(const json& request, const char* name,
                        std::optional<std::string> fallback) {
  auto it = request.find(name);
  if (it == request.end() || it->is_null()) {
    if (fallback) return *fallback;
    throw BadRequest{std::string("missing \"") + name + "\""};
  }
  if (!it->is_string()) throw BadRequest{std::string("\"") + name + "\" must be a string"};
  return it->get<std::string>();
}

bool boolField(const json& request, const char* name, bool fallback) {
  auto it = request.find(name);
  if (it == request.end() || it->is_null()) return fallback;
  if (!it->is_boolean()) throw BadRequest{std::string("\"") + name + "\" must be true or false"};
  return it->get<bool>();
}

int limitField(const json& request) {
  auto it = request.find("timeoutMs");
  if (it == request.end() || it->is_null()) return kDefaultLimitMs;
  // The type is tested first, so 1.5 or "5" is refused before get runs. 1 and 600000 pass, 0 and
  // 600001 don't, and whatever passes fits an int.
  if (!it->is_number_integer() || it->get<long long>() <= 0 || it->get<long long>() > 600000)
    throw BadRequest{"\"timeoutMs\" must be a whole number of milliseconds, 1 to 600000"};
  return it->get<int>();
}

COREWEBVIEW2_WEB_RESOURCE_CONTEXT contextField(const json& request) {
  static const std::map<std::string, COREWEBVIEW2_WEB_RESOURCE_CONTEXT> names = {
      {"all", COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL},
      {"document", COREWEBVIEW2_WEB_RESOURCE_CONTEXT_DOCUMENT},
      {"stylesheet", COREWEBVIEW2_WEB_RESOURCE_CONTEXT_STYLESHEET},
      {"image", COREWEBVIEW2_WEB_RESOURCE_CONTEXT_IMAGE},
      {"media", COREWEBVIEW2_WEB_RESOURCE_CONTEXT_MEDIA},
      {"font", COREWEBVIEW2_WEB_RESOURCE_CONTEXT_FONT},
      {"script", COREWEBVIEW2_WEB_RESOURCE_CONTEXT_SCRIPT},
      {"xml_http_request", COREWEBVIEW2_WEB_RESOURCE_CONTEXT_XML_HTTP_REQUEST},
      {"fetch", COREWEBVIEW2_WEB_RESOURCE_CONTEXT_FETCH},
      {"text_track", COREWEBVIEW2_WEB_RESOURCE_CONTEXT_TEXT_TRACK},
      {"event_source", COREWEBVIEW2_WEB_RESOURCE_CONTEXT_EVENT_SOURCE},
      {"websocket", COREWEBVIEW2_WEB_RESOURCE_CONTEXT_WEBSOCKET},
      {"manifest", COREWEBVIEW2_WEB_RESOURCE_CONTEXT_MANIFEST},
      {"signed_exchange", COREWEBVIEW2_WEB_RESOURCE_CONTEXT_SIGNED_EXCHANGE},
      {"ping", COREWEBVIEW2_WEB_RESOURCE_CONTEXT_PING},
      {"csp_violation_report", COREWEBVIEW2_WEB_RESOURCE_CONTEXT_CSP_VIOLATION_REPORT},
      {"other", COREWEBVIEW2_WEB_RESOURCE_CONTEXT_OTHER},
  };
  // A request that names no context counts as a fetch.
  std::string name = stringField(request, "context", "fetch");
  auto it = names.find(name);
  if (it == names.end()) throw BadRequest{"unknown resource context \"" + name + "\""};
  return it->second;
}

ResourceRequest resourceRequest(const json& request) {
  ResourceRequest r;
  r.uri = wide(stringField(request, "uri", std::nullopt));
  r.method = wide(stringField(request, "method", "GET"));
  if (auto it = request.find("headers"); it != request.end() && !it->is_null()) {
    if (!it->is_object()) throw BadRequest{"\"headers\" must be an object of strings"};
    for (const auto& [name, value] : it->items()) {
      if (!value.is_string()) throw BadRequest{"header \"" + name + "\" must be a string"};
      // A json object keeps its keys sorted, so headers are added in order of name, not in the
      // order the client wrote them.
      r.headers.emplace_back(wide(name), wide(value.get<std::string>()));
    }
  }
  // contains is also true for a null, so a null "body" beside "bodyBase64" is refused here, and a
  // null on its own is refused by stringField as missing.
  if (request.contains("body") && request.contains("bodyBase64"))
    throw BadRequest{"give \"body\" or \"bodyBase64\", not both"};
  if (request.contains("body")) r.body = stringField(request, "body", std::nullopt);
  if (request.contains("bodyBase64"))
    r.body = base64Decode(stringField(request, "bodyBase64", std::nullopt));
  r.context = contextField(request);
  return r;
}

UINT messageField(const json& request) {
  static const std::map<std::string, UINT> names = {
      {"WM_CLOSE", WM_CLOSE},
      {"WM_SIZE", WM_SIZE},
      {"WM_SETFOCUS", WM_SETFOCUS},
      {"WM_KILLFOCUS", WM_KILLFOCUS},
      {"WM_ACTIVATE", WM_ACTIVATE},
      {"WM_SYSCOMMAND", WM_SYSCOMMAND},
      {"WM_DPICHANGED", WM_DPICHANGED},
      {"WM_SETTINGCHANGE", WM_SETTINGCHANGE},
      {"WM_QUERYENDSESSION", WM_QUERYENDSESSION},
      {"WM_ENDSESSION", WM_ENDSESSION},
  };
  std::string name = stringField(request, "message", std::nullopt);
  auto it = names.find(name);
  if (it == names.end()) throw BadRequest{"unknown message \"" + name + "\""};
  return it->second;
}

long long numberField(const json& request, const char* name) {
  auto it = request.find(name);
  if (it == request.end() || it->is_null()) return 0;
  if (!it->is_number_integer())
    throw BadRequest{std::string("\"") + name + "\" must be a whole number"};
  return it->get<long long>();
}

// Hands `work` to the UI thread with the live controller and waits for its answer.
json onUi(int limitMs, std::function<void(Controller&, const std::shared_ptr<Reply>&)> work) {
  // Shared with the posted work, because after a timeout this function returns while the work or a
  // deferred completion may still call set.
  auto reply = std::make_shared<Reply>();
  bool posted = postToUiThread([reply, work = std::move(work)] {
    // Looked up when the work runs, not when it is posted, so the work gets the controller that is
    // current at that moment.
    Controller* controller = currentController();
    if (controller == nullptr) {
      reply->set({{"error", "no controller yet"}});
      return;
    }
    work(*controller, reply);
  });
  if (!posted) return {{"error", "no environment yet (no UI thread to run on)"}};
  // Running out of time only ends the wait; the work isn't cancelled and may still take effect
  // later. This must not run on the UI thread, which would then block the very work it waits for.
  auto answer = reply->wait(std::chrono::milliseconds(limitMs));
  if (!answer) return {{"error", "timeout"}};
  return *answer;
}

bool webviewClosed(Controller& c, const std::shared_ptr<Reply>& reply) {
  // A true result means the reply has already been given, so the caller has only to return.
  if (!c.webview().closed()) return false;
  reply->set({{"error", "the controller was closed"}});
  return true;
}

// Fields are read before onUi is called so that a BadRequest is thrown on this thread, where
// answerControlRequest catches it. The lambdas capture their data by value, since they can outlive
// this call after a timeout.
json dispatch(const json& request) {
  if (!request.is_object()) throw BadRequest{"a request is a JSON object"};
  std::string op = stringField(request, "op", std::nullopt);
  if (op == "ping") return {{"pong", true}, {"controller", controllerExists()}};
  if (op == "calls") return {{"calls", recordedCalls()}};
  if (op == "request") {
    ResourceRequest r = resourceRequest(request);
    return onUi(limitField(request), [r](Controller& c, const std::shared_ptr<Reply>& reply) {
      if (webviewClosed(c, reply)) return;
      bool filtered = c.webview().raiseWebResourceRequested(r, [reply](json response) {
        // An object with an "error" key is passed on as it is; anything else is wrapped, so a null
        // becomes {"filtered":true,"response":null}.
        if (response.is_object() && response.contains("error")) {
          reply->set(std::move(response));
        } else {
          reply->set({{"filtered", true}, {"response", std::move(response)}});
        }
      });
      if (!filtered) reply->set({{"filtered", false}});
    });
  }
  if (op == "navigate") {
    std::wstring uri = wide(stringField(request, "uri", std::nullopt));
    bool user = boolField(request, "userInitiated", true);
    bool redirected = boolField(request, "redirected", false);
    return onUi(limitField(request), [=](Controller& c, const std::shared_ptr<Reply>& reply) {
      if (webviewClosed(c, reply)) return;
      bool cancelled = c.webview().runNavigation(uri, user, redirected);
      // The source is read after the navigation has run, so it shows where the webview stands
      // afterwards, cancelled or not.
      reply->set({{"cancelled", cancelled}, {"source", utf8(c.webview().source())}});
    });
  }
  if (op == "new-window") {
    std::wstring uri = wide(stringField(request, "uri", std::nullopt));
    bool user = boolField(request, "userInitiated", true);
    return onUi(limitField(request), [=](Controller& c, const std::shared_ptr<Reply>& reply) {
      if (webviewClosed(c, reply)) return;
      c.webview().raiseNewWindowRequested(uri, user, [reply](NewWindowOutcome outcome) {
        reply->set({{"handled", outcome.handled}, {"newWindow", outcome.newWindow}});
      });
    });
  }
  if (op == "web-message") {
    std::string text = stringField(request, "json", std::nullopt);
    // The text is only checked for being JSON and is then passed on as written, keeping its
    // spacing and key order.
    if (!json::accept(text)) throw BadRequest{"\"json\" must hold JSON text"};
    std::optional<std::wstring> source;
    if (request.contains("source")) source = wide(stringField(request, "source", std::nullopt));
    return onUi(limitField(request), [=](Controller& c, const std::shared_ptr<Reply>& reply) {
      if (webviewClosed(c, reply)) return;
      // Without a "source" the message claims to come from the webview's current address, read on
      // the UI thread at the time of raising.
      size_t n =
          c.webview().raiseWebMessageReceived(source.value_or(c.webview().source()), wide(text));
      reply->set({{"handlers", n}});
    });
  }
  if (op == "window") {
    // There is no webviewClosed check, unlike in the ops that drive the webview, so a closed
    // webview doesn't stop the facts from being reported.
    return onUi(limitField(request), [](Controller& c, const std::shared_ptr<Reply>& reply) {
      reply->set(c.windowFacts());
    });
  }
  if (op == "post-message") {
    UINT message = messageField(request);
    auto wparam = static_cast<WPARAM>(numberField(request, "wParam"));
    auto lparam = static_cast<LPARAM>(numberField(request, "lParam"));
    return onUi(limitField(request), [=](Controller& c, const std::shared_ptr<Reply>& reply) {
      HWND top = nullptr;
      if (auto facts = c.windowFacts(); facts.contains("hwnd"))
        top =
            reinterpret_cast<HWND>(static_cast<uintptr_t>(facts["hwnd"].get<unsigned long long>()));
      // Posting only queues the message: the empty object means it was queued, not that the window
      // has handled it. Facts without an "hwnd", or with 0, leave top null and give the error.
      if (top == nullptr || !PostMessageW(top, message, wparam, lparam)) {
        reply->set({{"error", "could not post the message to the top-level window"}});
      } else {
        reply->set(json::object());
      }
    });
  }
  throw BadRequest{"unknown op \"" + op + "\""};
}

}  // namespace

json answerControlRequest(const json& request) {
  try {
    return dispatch(request);
  } catch (const BadRequest& e) {
    // BadRequest text goes out unchanged, while other standard exceptions, such as those of the
    // JSON library, get the "bad request: " prefix. Either way the client receives an answer.
    return {{"error", e.message}};
  } catch (const std::exception& e) {
    return {{"error", std::string("bad request: ") + e.what()}};
  }
}

}  // namespace kp::fake_webview2
