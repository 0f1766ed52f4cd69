// Closing the window: the page first gets the chance to store a note typed in
// the last moments. The close is held, the page is asked, and the window goes
// when the page answers or a grace period ends, whichever comes first. The
// wait runs on the ordinary event loop; nothing blocks.
#pragma once

#include <glib.h>

#include <functional>

namespace kp::shell::gtk {

class CloseHandshake {
 public:
  struct Hooks {
    std::function<void()> askPage;      // sends the page its close request
    std::function<void()> closeWindow;  // ends the window for good
  };

  explicit CloseHandshake(Hooks hooks) : hooks_(std::move(hooks)) {}
  ~CloseHandshake();
  CloseHandshake(const CloseHandshake&) = delete;
  CloseHandshake& operator=(const CloseHandshake&) = delete;

  // The window is asked to close (its close button, the session's signal).
  // True: keep it open for now, the handshake runs. False: let it close.
  bool holdClose(bool pageReady);

  // The page has stored its note.
  void pageStored();

  // Closes without asking the page (the test driver closing its window).
  void closeNow();

 private:
  void finish();

  Hooks hooks_;
  bool started_ = false;
  bool finished_ = false;
  guint askTimer_ = 0;
  guint graceTimer_ = 0;
};

}  // namespace kp::shell::gtk
