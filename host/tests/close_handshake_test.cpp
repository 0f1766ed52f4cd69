// Closing the window: the page is asked once, the window goes once.
#include "close_handshake.h"

#include <gtest/gtest.h>

namespace kp {
namespace {

struct HandshakeLog {
  int asked = 0;
  int timers = 0;
  int closed = 0;
};

CloseHandshake handshake(HandshakeLog& log) {
  return CloseHandshake(
      {[&log] { ++log.asked; }, [&log] { ++log.timers; }, [&log] { ++log.closed; }});
}

TEST(CloseHandshake, APageThatNeverStartedIsNotWaitedFor) {
  HandshakeLog log;
  auto close = handshake(log);
  EXPECT_FALSE(close.holdClose(false));
  EXPECT_EQ(log.asked, 0);
  EXPECT_FALSE(close.holdClose(true));  // once closing, it stays so
}

TEST(CloseHandshake, ThePageIsAskedOnceAndClosesTheWindowOnce) {
  HandshakeLog log;
  auto close = handshake(log);
  close.pageStored();  // an answer nobody asked for closes nothing
  EXPECT_EQ(log.closed, 0);

  EXPECT_TRUE(close.holdClose(true));
  EXPECT_TRUE(close.holdClose(true));  // a second click while the page stores
  EXPECT_EQ(log.asked, 1);
  EXPECT_EQ(log.timers, 1);
  EXPECT_EQ(log.closed, 0);

  close.pageStored();
  EXPECT_EQ(log.closed, 1);
  close.graceOver();  // the timer that was already running
  close.pageStored();
  EXPECT_EQ(log.closed, 1);
  EXPECT_FALSE(close.holdClose(true));  // the close the window then gets goes through
}

TEST(CloseHandshake, APageThatDoesNotAnswerDoesNotKeepTheWindow) {
  HandshakeLog log;
  auto close = handshake(log);
  EXPECT_TRUE(close.holdClose(true));
  close.graceOver();
  EXPECT_EQ(log.closed, 1);
  EXPECT_TRUE(close.finished());
}

TEST(CloseHandshake, TheTestDriverClosesAtOnce) {
  HandshakeLog log;
  auto close = handshake(log);
  close.closeNow();
  EXPECT_EQ(log.closed, 1);
  EXPECT_EQ(log.asked, 0);
  EXPECT_FALSE(close.holdClose(true));
}

}  // namespace
}  // namespace kp
