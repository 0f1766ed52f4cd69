// Runs work on the GTK thread from any thread.
#pragma once

#include <glib.h>

#include <functional>
#include <future>
#include <memory>
#include <type_traits>

namespace kp::shell::gtk {

// Queues `fn` to run on the GTK thread (the default main context).
inline void postToMain(std::function<void()> fn) {
  auto* boxed = new std::function<void()>(std::move(fn));
  g_main_context_invoke_full(
      nullptr, G_PRIORITY_DEFAULT,
      [](gpointer data) -> gboolean {
        (*static_cast<std::function<void()>*>(data))();
        return G_SOURCE_REMOVE;
      },
      boxed, [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
}

// Runs `fn` on the GTK thread and waits for its result. Called on the GTK thread
// itself it runs at once. `fn` receives a callback it must call exactly once
// with the result (possibly later, e.g. from a dialog's response signal).
template <class T>
T callOnMainAndWait(std::function<void(std::function<void(T)>)> fn) {
  auto promise = std::make_shared<std::promise<T>>();
  auto future = promise->get_future();
  auto start = [fn = std::move(fn), promise] {
    fn([promise](T value) { promise->set_value(std::move(value)); });
  };
  if (g_main_context_is_owner(g_main_context_default())) {
    start();
    // Keep the loop turning until the answer arrives (a dialog answered later).
    while (future.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
      g_main_context_iteration(nullptr, TRUE);
  } else {
    postToMain(std::move(start));
  }
  return future.get();
}

}  // namespace kp::shell::gtk
