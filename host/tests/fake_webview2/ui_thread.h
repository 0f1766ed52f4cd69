// Runs work on the host's UI thread (the one that created the environment), as
// the runtime does with its completions and events: a message-only window on
// that thread receives the work as posted messages.
#pragma once

#include <functional>

namespace kp::fake_webview2 {

// Makes the message-only window on the calling thread, once; later calls keep
// the first thread. False when the window could not be made.
bool attachUiThread();
bool onUiThread();
// Queues `work` for the UI thread's message loop; false when there is no UI
// thread yet or the message could not be posted (the work is then dropped).
bool postToUiThread(std::function<void()> work);

}  // namespace kp::fake_webview2
