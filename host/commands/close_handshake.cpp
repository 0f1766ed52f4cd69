#include "close_handshake.h"

namespace kp {

bool CloseHandshake::holdClose(bool pageReady) {
  if (finished_) return false;
  // A page that never got going has nothing to store.
  if (!pageReady) {
    finished_ = true;
    return false;
  }
  if (started_) return true;
  started_ = true;
  hooks_.startGraceTimer();
  hooks_.askPage();
  return true;
}

void CloseHandshake::pageStored() {
  if (started_) finish();
}

void CloseHandshake::graceOver() {
  if (started_) finish();
}

void CloseHandshake::closeNow() { finish(); }

void CloseHandshake::finish() {
  if (finished_) return;
  finished_ = true;
  hooks_.closeWindow();
}

}  // namespace kp
