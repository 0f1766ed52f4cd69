// Closing the window: the page first gets the chance to store a note typed in
// the last moments. The close is held, the page is asked, and the window goes
// when the page answers or the grace period ends, whichever comes first. The
// shell's own timers carry the waits; nothing blocks.
#pragma once

#include <functional>

namespace kp {

// How long the page may take to store its note.
inline constexpr unsigned kCloseGraceMs = 2000;

class CloseHandshake {
 public:
  struct Hooks {
    std::function<void()> askPage;          // sends the page its close request
    std::function<void()> startGraceTimer;  // graceOver() is to run after the grace period
    std::function<void()> closeWindow;      // ends the window for good
  };

  explicit CloseHandshake(Hooks hooks) : hooks_(std::move(hooks)) {}

  // The window is asked to close (its close button, Alt+F4, the session ending).
  // True: keep it open for now, the handshake runs. False: let it close.
  bool holdClose(bool pageReady);
  // The page has stored its note.
  void pageStored();
  // The grace period is over.
  void graceOver();
  // Closes without asking the page (the test driver closing its window).
  void closeNow();

  bool finished() const { return finished_; }

 private:
  void finish();

  Hooks hooks_;
  bool started_ = false;
  bool finished_ = false;
};

}  // namespace kp
