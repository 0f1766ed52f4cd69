/*
 * Checks how scripts for the page are held back until it is ready. Before markReady, sendNow
 * returns false and the script is kept; markReady hands over what was kept, in order, and later
 * calls to sendNow return true until markNotReady starts the cycle again.
 */
#include "page_events.h"

#include <gtest/gtest.h>

namespace kp {
namespace {

TEST(PageEvents, EventsWaitForThePageAndKeepTheirOrder) {
  PageEvents events;
  std::string first = pageEventScript("open-file", R"({"path":"C:\\笔记\\a.md"})");
  std::string second = pageEventScript("trigger-quick-note", "null");
  EXPECT_EQ(
      second,
      R"(window.__kestrelpadDispatch&&window.__kestrelpadDispatch("trigger-quick-note",null);)");
  // Copied before the call, so the comparison below holds whatever sendNow does to the string it
  // is given.
  const std::string firstText = first;
  EXPECT_FALSE(events.sendNow(first));
  EXPECT_FALSE(events.sendNow(second));
  EXPECT_FALSE(events.ready());

  const auto held = events.markReady();
  ASSERT_EQ(held.size(), 2u);
  EXPECT_EQ(held[0], firstText);
  EXPECT_TRUE(events.markReady().empty());  // handed over once

  std::string now = pageEventScript("close-requested", "null");
  EXPECT_TRUE(events.sendNow(now));
  EXPECT_FALSE(now.empty());  // left to the caller to run

  events.markNotReady();  // a reload: the new page has no listener yet
  std::string later = pageEventScript("close-requested", "null");
  EXPECT_FALSE(events.sendNow(later));
  EXPECT_EQ(events.markReady().size(), 1u);
}

TEST(PageEvents, AnEventNameCannotBreakOutOfItsString) {
  // The quotes in the name must arrive escaped, which keeps alert(1) inside the string literal.
  EXPECT_EQ(
      pageEventScript("a\");alert(1);(\"", "null"),
      R"(window.__kestrelpadDispatch&&window.__kestrelpadDispatch("a\");alert(1);(\"",null);)");
}

}  // namespace
}  // namespace kp
